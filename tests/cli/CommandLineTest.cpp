// The command line itself: help, version, usage errors and their exit status, the message form on stderr.

#include <gtest/gtest.h>

#include "ThemeFiles.h"
#include "ToolRunner.h"

namespace {

class CommandLine : public ::testing::Test {
protected:
    // Named after the running test, so the tests of this fixture don't share a folder.
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CommandLine, HelpListsEveryCommandAndExitsZero)
{
    const ToolResult result = runTool({"--help"}, scratch);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.empty());
    // The spaces around the name are part of the search: without them "replace" would also be
    // found in "replace-font", and "pictures" in "export-pictures".
    for (const char *command :
         {"info", "verify", "pictures", "export-pictures", "replace", "import-pictures", "objects-export",
          "objects-import", "render-layout", "vbf-export", "vbf-import", "section-export", "section-import", "sample",
          "diff", "fonts", "export-fonts", "replace-font"})
        EXPECT_NE(result.out.find(std::string("  ") + command + ' '), std::string::npos) << command;
}

// Help has to win over the unknown option before it, which would otherwise be a usage error.
// Searching backwards from position 0 tests for a prefix.
TEST_F(CommandLine, CommandHelpShowsItsUsageEvenBesideBadArguments)
{
    const ToolResult result = runTool({"replace", "--bogus", "--help"}, scratch);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("Usage: clustertool replace FILE.vbf OUT.vbf PICTURE IMAGE", 0), 0u) << result.out;
}

TEST_F(CommandLine, VersionPrintsOneLine)
{
    const ToolResult result = runTool({"--version"}, scratch);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("clustertool ", 0), 0u);
    // The first newline is also the last character, so there is exactly one line. The prefix check
    // above rules out empty output, where both sides would wrap to the same value.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);
}

TEST_F(CommandLine, UsageErrorsExitWithTwoAndTouchNothing)
{
    const std::string out = (scratch / "out.vbf").string();
    const std::string theme = sampleTheme().string();
    // Every row expects status 2, which sets usage errors apart from the status 1 of a command
    // that fails while running. The count 20001 is a valid number outside the accepted range,
    // unlike "many", which is no number at all.
    expectFailures(
        {
            {"no command", {}, 2, "clustertool: ", out},
            {"unknown command", {"frobnicate"}, 2, "clustertool: ", out},
            {"missing file", {"info"}, 2, "clustertool: ", out},
            {"extra argument", {"info", theme, "surplus"}, 2, "clustertool: ", out},
            {"unknown option", {"info", theme, "--xml"}, 2, "clustertool: ", out},
            {"flag of another command", {"pictures", theme, "--png"}, 2, "clustertool: ", out},
            {"PICTURE without IMAGE", {"replace", theme, out, "#0", "a.bmp", "#1"}, 2, "clustertool: ", out},
            {"option without value", {"sample", out, "--seed"}, 2, "clustertool: ", out},
            {"non-numeric count", {"sample", out, "--pictures", "many"}, 2, "clustertool: ", out},
            {"count out of range", {"sample", out, "--pictures", "20001"}, 2, "clustertool: ", out},
            {"negative seed", {"sample", out, "--seed=-1"}, 2, "clustertool: ", out},
        },
        scratch);
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsAFailure)
{
    // On Linux every write to this device fails as if the disk were full; systems without it skip
    // the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Short output can sit in a buffer until it is flushed, so the error may show up only at the
    // end of the run. Both plain text and JSON output must still end in status 1.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, {"pictures", sampleTheme().string(), "--json"}}) {
        const ToolResult result = runToolWithOutput(args, scratch, "/dev/full");
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_EQ(result.err, "clustertool: can't write to standard output\n") << args[0];
    }
}

TEST_F(CommandLine, DoubleDashEndsOptions)
{
    // A file literally named "--json" is taken as the file, not as the flag.
    const ToolResult result = runTool({"info", "--", "--json"}, scratch);
    // Status 1 rather than 2 shows that the arguments were accepted and only opening the file
    // failed.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Open VBF file error. '--json'"), std::string::npos) << result.err;
}

}  // namespace
