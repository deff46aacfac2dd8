// Folders from outside that hold pipes, devices and links out of the folder instead of files, and exports cut short
// by a full disk, run through the built binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LimitedChild.h"
#include "PngCodec.h"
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
    testsupport::makePipe(section);
    const fs::path zeroConfig = scratch / "zero_config.json";
    fs::create_symlink("/dev/zero", zeroConfig);

    const fs::path sectionFolder = exported("section-export", "section");
    const fs::path archive = fs::canonical(sectionFolder) / "zip" / "0.zip";
    testsupport::makePipe(archive);
    const fs::path csv = scratch / "objects.csv";
    testsupport::makePipe(csv);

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

// A pipe at one picture's export name is refused for that picture and never waited on: the export finishes, writes
// every other picture and names the pipe.
TEST_F(HostileFolders, ExportGoesOnPastAPipeAtAPicturesName)
{
    const fs::path folder = scratch / "pictures";
    fs::create_directories(folder);
    const fs::path pipe = testsupport::makePipe(folder / "icon_0003.bmp");  // picture 2

    const testsupport::Watchdog watchdog(120);
    const ToolResult result = run({"export-pictures", sampleTheme().string(), folder.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "clustertool: Picture 2 (icon_0003.eif): Can't write file " + pipe.string() + ": not a regular file\n");
    EXPECT_EQ(result.out, "pictures exported: 23\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_regular_file(folder / "icon_0002.bmp"));
    EXPECT_TRUE(fs::is_regular_file(folder / "gauges" / "gauge_01.bmp"));
}

// import-pictures reads only regular files inside its folder: a link to an edited picture outside it is not imported,
// and the link, a pipe and a looping link are listed as skipped; the command goes on and writes the theme.
TEST_F(HostileFolders, ImportPicturesReadsOnlyRegularFilesInsideTheFolder)
{
    const fs::path folder = exported("export-pictures", "pictures");
    const fs::path outside = scratch / "outside";
    fs::create_directories(outside);
    const Theme::PictureMap &pictures = sampleThemePictures();
    const Theme::PictureRecord &first = pictures.at(0);
    std::vector<uint8_t> edited = pixelsOf(pictures, 0);
    for (uint8_t &byte : edited)
        byte = static_cast<uint8_t>(~byte);
    EIF::PngCodec::write(outside / "edited.png", first.width, first.height, edited);
    fs::create_symlink(outside / "edited.png", folder / "icon_0001.png");  // picture 0: PNG wins over BMP
    const fs::path pipe = testsupport::makePipe(folder / "icon_0002.png");
    fs::create_symlink("icon_0003.png", folder / "icon_0003.png");
    const fs::path out = scratch / "out.vbf";

    const testsupport::Watchdog watchdog(120);
    const ToolResult result = run({"import-pictures", sampleTheme().string(), folder.string(), out.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "clustertool: Skipped " + (folder / "icon_0001.png").string() +
                              ": a symbolic link leads out of the folder\n"
                              "clustertool: Skipped " +
                              pipe.string() +
                              ": not a regular file\n"
                              "clustertool: Skipped " +
                              (folder / "icon_0003.png").string() + ": a symbolic link loops\n");
    EXPECT_EQ(result.out, "pictures replaced: 0\n");
    EXPECT_EQ(pixelsOf(themeOf(out).pictures, 0), pixelsOf(pictures, 0));
}

}  // namespace
