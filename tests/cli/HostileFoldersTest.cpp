// Folders from outside that hold pipes and devices instead of files, and exports cut short by a full disk, run
// through the built binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "LimitedChild.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

class HostileFolders : public ::testing::Test {
protected:
    fs::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    // Exports the sample theme with `command` into `folder` (which it creates) and returns the folder.
    fs::path exported(const std::string &command, const std::string &folder)
    {
        const fs::path path = scratch / folder;
        const ToolResult result = run({command, sampleTheme().string(), path.string()});
        if (result.exitCode != 0)
            throw std::runtime_error(command + " failed: " + result.err);
        return path;
    }

    // Puts a named pipe in the place of `file`.
    static void replaceByPipe(const fs::path &file)
    {
        fs::remove(file);
        if (mkfifo(file.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make a pipe at " + file.string());
    }
};

// The first file in `folder` whose name starts with `prefix`.
fs::path fileStartingWith(const fs::path &folder, const std::string &prefix)
{
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path();
    throw std::runtime_error("no " + prefix + "* in " + folder.string());
}

// A pipe in an import would block it for ever, and a device (a configuration linked to /dev/zero) would never end:
// the imports take regular files only, and the command fails at once.
TEST_F(HostileFolders, ImportsRefuseWhatIsNoRegularFile)
{
    const std::string theme = sampleTheme().string();
    const fs::path out = scratch / "out.vbf";

    const fs::path vbfFolder = exported("vbf-export", "vbf");
    const fs::path section = fileStartingWith(vbfFolder, "theme.vbf_section_2_");
    replaceByPipe(section);
    const fs::path zeroConfig = scratch / "zero_config.json";
    fs::create_symlink("/dev/zero", zeroConfig);

    const fs::path sectionFolder = exported("section-export", "section");
    const fs::path archive = fs::canonical(sectionFolder) / "zip" / "0.zip";
    replaceByPipe(archive);
    const fs::path csv = scratch / "objects.csv";
    replaceByPipe(csv);

    const testsupport::Watchdog watchdog(120);
    expectFailures(
        {
            {"vbf-import with a pipe as a section file",
             {"vbf-import", (vbfFolder / "theme.vbf_config.json").string(), out.string()},
             1,
             "clustertool: Import VBF file error. " + section.string() + " is not a regular file\n",
             out},
            {"vbf-import of a configuration that links to /dev/zero",
             {"vbf-import", zeroConfig.string(), out.string()},
             1,
             "clustertool: Import VBF file error. " + zeroConfig.string() + " is not a regular file\n",
             out},
            {"section-import with a pipe as a picture archive",
             {"section-import", theme, (sectionFolder / "theme_config.json").string(), out.string()},
             1,
             "clustertool: Import image section error. " + archive.string() + " is not a regular file\n",
             out},
            {"objects-import of a pipe",
             {"objects-import", theme, csv.string(), out.string()},
             1,
             "clustertool: Import CSV error. " + csv.string() + " is not a regular file\n",
             out},
        },
        scratch);
}

// A full disk half-way through an export over an earlier one: the earlier configuration is gone before anything
// is written, so the folder, holding files of both exports, no longer imports.
TEST_F(HostileFolders, ExportsCutShortByAFullDiskLeaveNoConfiguration)
{
    const std::string theme = sampleTheme().string();
    const fs::path out = scratch / "out.vbf";

    // Section 0 of the sample is larger than the limit, the header text is not.
    const fs::path vbfFolder = exported("vbf-export", "vbf");
    const fs::path vbfConfig = vbfFolder / "theme.vbf_config.json";
    ASSERT_GT(fs::file_size(fileStartingWith(vbfFolder, "theme.vbf_section_1_")), 40000u);
    EXPECT_EQ(testsupport::runInLimitedChild(
                  testsupport::ChildLimits::fileSizeOf(40000),
                  [&] {
                      return std::to_string(run({"vbf-export", theme, vbfFolder.string()}).exitCode);
                  }),
              "1");
    EXPECT_FALSE(fs::exists(vbfConfig));
    ToolResult result = run({"vbf-import", vbfConfig.string(), out.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "clustertool: Import VBF file error. Can't open config file '" + vbfConfig.string() + "'\n");

    // The largest picture archive is too large for the limit; the CSV, written before it, is not.
    const fs::path sectionFolder = exported("section-export", "section");
    const fs::path sectionConfig = sectionFolder / "theme_config.json";
    uintmax_t largest = 0;
    for (const auto &entry : fs::directory_iterator(sectionFolder / "zip"))
        largest = std::max(largest, entry.file_size());
    ASSERT_GT(largest - 1, fs::file_size(sectionFolder / "theme_header.csv"));
    EXPECT_EQ(testsupport::runInLimitedChild(
                  testsupport::ChildLimits::fileSizeOf(largest - 1),
                  [&] {
                      return std::to_string(run({"section-export", theme, sectionFolder.string()}).exitCode);
                  }),
              "1");
    EXPECT_FALSE(fs::exists(sectionConfig));
    result = run({"section-import", theme, sectionConfig.string(), out.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "clustertool: file " + sectionConfig.string() + " can't be created\n");
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
