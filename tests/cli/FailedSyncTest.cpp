// Syncs that fail, as on a disk that can no longer write back, made to fail in the tool by preloading SyncShim:
// the exports of many files are made durable together by one sync of the file system and fail when it fails; the
// firmware file is still synced on its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ThemeFiles.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// The tool's environment with `calls` ("fsync", "syncfs") failing with EIO.
ToolLimits failing(const std::string &calls)
{
    // The preloaded library comes before the sanitizer's runtime in a sanitized build, which would refuse to start.
    const char *asan = std::getenv("ASAN_OPTIONS");
    return ToolLimits{0,
                      0,
                      {"LD_PRELOAD=" SYNC_SHIM_LIBRARY, "FAILING_SYNC=" + calls,
                       "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
}

class FailedSync : public ::testing::Test {
protected:
    fs::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(FailedSync, ExportsFailWhenTheirOneSyncFails)
{
    const std::string theme = sampleTheme().string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
        fs::path configuration;  // a folder export's configuration, which must not be written
    };
    const fs::path pictures = scratch / "pictures";
    const fs::path vbf = scratch / "vbf";
    const fs::path section = scratch / "section";
    const fs::path fonts = scratch / "fonts";
    const std::vector<Case> cases = {
        {{"export-fonts", theme, fonts.string()},
         "Can't write the fonts exported to " + fonts.string() + ": Input/output error",
         {}},
        {{"export-pictures", theme, pictures.string()},
         "Can't write the pictures exported to " + pictures.string() + ": Input/output error",
         {}},
        {{"vbf-export", theme, vbf.string()},
         "files of the export in " + vbf.string() + " can't be written: Input/output error",
         vbf / (sampleTheme().filename().string() + "_config.json")},
        {{"section-export", theme, section.string()},
         "files of the export in " + section.string() + " can't be written: Input/output error",
         section / "theme_config.json"},
    };
    for (const Case &c : cases) {
        const ToolResult result = runToolWithLimits(c.args, scratch, failing("syncfs"));
        EXPECT_EQ(result.exitCode, 1) << c.args[0];
        EXPECT_EQ(result.err, "clustertool: " + c.err + "\n") << c.args[0];
        if (!c.configuration.empty()) {
            EXPECT_FALSE(fs::exists(c.configuration)) << c.args[0];
        }
    }
}

// Per-file syncs fail, the file system's does not: an export of many files does not sync each file, a firmware file
// still is synced on its own before it replaces the target.
TEST_F(FailedSync, OnlyTheFirmwareFileIsSyncedOnItsOwn)
{
    const fs::path pictures = scratch / "pictures";
    ToolResult result =
        runToolWithLimits({"export-pictures", sampleTheme().string(), pictures.string()}, scratch, failing("fsync"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pictures exported: " + std::to_string(sampleThemePictures().size()) + "\n");
    result = runToolWithLimits({"export-fonts", sampleTheme().string(), (scratch / "fonts").string()}, scratch,
                               failing("fsync"));
    EXPECT_EQ(result.exitCode, 0) << result.err;

    const fs::path vbf = scratch / "vbf";
    result = runTool({"vbf-export", sampleTheme().string(), vbf.string()}, scratch);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path rebuilt = scratch / "rebuilt.vbf";
    result = runToolWithLimits(
        {"vbf-import", (vbf / (sampleTheme().filename().string() + "_config.json")).string(), rebuilt.string()},
        scratch, failing("fsync"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("clustertool: Save VBF error. Can't write output file '" + rebuilt.string(), 0), 0u)
        << result.err;
    EXPECT_FALSE(fs::exists(rebuilt));
}

}  // namespace
