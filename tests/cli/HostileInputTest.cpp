// Hostile files and command lines, run through the built binary: pictures that declare more than the picture limit,
// replacements of the wrong size, files that never end or hold more than their header allows, outputs that name an
// input, descriptors that disagree with their pictures and symbolic links in an export folder.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <map>

#include "BmpCodec.h"
#include "ExportPath.h"
#include "HugePictures.h"
#include "LimitedChild.h"
#include "ModManifest.h"
#include "Sanitizers.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

using testsupport::readFile;
using testsupport::writeFile;
using testsupport::writeText;

namespace {

// Far below what decoding any of the huge pictures here would take, far above what the tool needs otherwise.
constexpr unsigned long long kToolAddressSpace = 256ull << 20;

// A refusal takes a second of CPU time at most (more under the sanitizers), and little memory where they let us
// limit it.
ToolLimits refusalLimits()
{
    ToolLimits limits;
    limits.addressSpace = underAddressSanitizer() ? 0 : kToolAddressSpace;
    limits.cpuSeconds = underAddressSanitizer() ? 10 : 1;
    return limits;
}

class HostileInput : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    ToolResult runBounded(const std::vector<std::string> &args)
    {
        return runToolWithAddressSpaceLimit(args, scratch, kToolAddressSpace);
    }

    // The sample theme with picture 2 replaced by a 260 KB archive of a 65535 x 4096 picture of zeros, its
    // descriptor agreeing.
    std::filesystem::path themeWithHugePicture()
    {
        const auto out = scratch / "huge.vbf";
        rewriteImageSection(sampleTheme(), out, [](ImageSection &section) {
            section.imageSections[2] = {ImageSection::ZIP, 65535, 4096, 4,
                                        testsupport::zeroPictureArchive("gauges/huge.eif", 4, 65535, 4096)};
        });
        return out;
    }
};

}  // namespace

// Every command that decodes pictures refuses the huge one by its header, with the same message, within an address
// space far too small for decoding it.
TEST_F(HostileInput, HugePictureIsRefusedByEveryCommandThatDecodes)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
    const std::string theme = themeWithHugePicture().string();
    const std::string message = "clustertool: Picture 2 (gauges/huge.eif): 65535 x 4096 is larger than the "
                                "32-megapixel limit\n";
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"verify", theme},
             {"pictures", theme},
             {"export-pictures", theme, (scratch / "pictures").string()},
             {"replace", theme, (scratch / "out.vbf").string(), "#0", (scratch / "none.bmp").string()},
         }) {
        SCOPED_TRACE(args[0]);
        const ToolResult result = runBounded(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, message);
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.vbf"));
}

// A replacement image is measured from its header: a 16384 x 16384 PNG of 260 KB meant for a small picture is
// refused at once, by replace and by import-pictures, within an address space far too small for decoding it.
TEST_F(HostileInput, ReplacementOfTheWrongSizeIsRefusedBeforeItIsDecoded)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
    const std::vector<uint8_t> png = testsupport::blackPng(16384, 16384);
    const auto image = writeFile(scratch / "huge.png", png);
    const auto out = scratch / "out.vbf";
    ToolResult result = runBounded({"replace", sampleTheme().string(), out.string(), "#0", image.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "clustertool: " + image.string() + ": Replaced picture size mismatch\n");

    const auto folder = scratch / "pictures";
    ASSERT_EQ(run({"export-pictures", sampleTheme().string(), folder.string()}).exitCode, 0);
    const auto edited = writeFile(folder / "icon_0001.png", png);  // picture 0; a PNG wins over the BMP
    result = runBounded({"import-pictures", sampleTheme().string(), folder.string(), out.string()});
    EXPECT_EQ(result.exitCode, 1);
    const Theme::PictureRecord &first = sampleThemePictures().at(0);
    EXPECT_EQ(result.err, "clustertool: " + edited.string() + ": Replaced picture size mismatch (Picture: " +
                              std::to_string(first.width) + " x " + std::to_string(first.height) +
                              ", file: 16384 x 16384)\nclustertool: 1 file could not be used; nothing written\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A command whose output is another kind of file than an input never writes over that input: exit status 2,
// nothing written, every input as it was.
// A mod package is outside input: a gigabyte member named out of the package's folder is refused by its name, and a
// listed picture that inflates to a gigabyte while it declares a few bytes is read no further than it declares, by
// mod info and mod apply alike, within an address space far too small for the gigabyte.
TEST_F(HostileInput, ModPackageWithAGigabyteMemberIsRefusedInASmallAddressSpace)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
    constexpr uint64_t kGigabyte = uint64_t{1} << 30;
    Theme::ModManifest manifest;
    manifest.pictures = {{"icon_0001.eif", "pictures/icon_0001.png", 14, 2, 2, std::string(64, '0')}};
    const std::vector<uint8_t> json = testsupport::bytesFromText(Theme::manifestJson(manifest));
    const std::vector<uint8_t> png = testsupport::blackPng(2, 2);
    const auto escaping = writeFile(scratch / "escaping.zip",
                                    testsupport::zipOfZeroMembers({{"../escape.png", {}, kGigabyte, std::nullopt},
                                                                   {"mod.json", json, 0, std::nullopt},
                                                                   {"pictures/icon_0001.png", png, 0, std::nullopt}}));
    const auto lying = writeFile(
        scratch / "lying.zip", testsupport::zipOfZeroMembers({{"mod.json", json, 0, std::nullopt},
                                                              {"pictures/icon_0001.png", png, kGigabyte, png.size()}}));
    const auto out = scratch / "out.vbf";
    const struct {
        std::filesystem::path package;
        std::string message;
    } cases[] = {
        {escaping, "member ../escape.png: not a plain name inside the package"},
        {lying, "member pictures/icon_0001.png can't be read (damaged, or not the size it declares)"},
    };
    for (const auto &c : cases) {
        for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
                 {"mod", "info", c.package.string()},
                 {"mod", "apply", c.package.string(), sampleTheme().string(), out.string()},
             }) {
            SCOPED_TRACE(args[1] + " " + c.package.filename().string());
            const ToolResult result = runBounded(args);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, "clustertool: " + c.package.string() + ": " + c.message + "\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(scratch.parent_path() / "escape.png"));
}

TEST_F(HostileInput, OutputThatNamesAnInputIsRefused)
{
    const auto theme = scratch / "t.vbf";
    std::filesystem::copy_file(sampleTheme(), theme);
    std::filesystem::create_symlink(theme, scratch / "link.vbf");
    const auto csv = scratch / "objects.csv";
    ASSERT_EQ(run({"objects-export", theme.string(), csv.string()}).exitCode, 0);
    const auto image = scratch / "new.bmp";
    ASSERT_EQ(run({"export-pictures", theme.string(), (scratch / "pictures").string()}).exitCode, 0);
    std::filesystem::copy_file(scratch / "pictures" / "icon_0001.bmp", image);
    const auto vbfFolder = scratch / "vbf";
    ASSERT_EQ(run({"vbf-export", theme.string(), vbfFolder.string()}).exitCode, 0);
    const auto vbfConfig = vbfFolder / "t.vbf_config.json";
    const auto sectionFolder = scratch / "section";
    ASSERT_EQ(run({"section-export", theme.string(), sectionFolder.string()}).exitCode, 0);
    const auto sectionConfig = sectionFolder / "t_config.json";
    // A VBF file named like a file that exporting it would write, and a folder where a link leads back to the input.
    const auto lookalike = sectionFolder / "x_config.json";
    std::filesystem::copy_file(theme, lookalike);
    std::filesystem::create_directories(scratch / "linked");
    std::filesystem::create_symlink(theme, scratch / "linked" / "t.vbf_config.json");

    std::map<std::filesystem::path, std::vector<uint8_t>> before;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(scratch))
        if (entry.is_regular_file() && entry.path().filename() != "tool_stderr.txt" &&
            entry.path().filename() != "tool_stdout.txt")
            before[entry.path()] = readFile(entry.path());

    const std::string t = theme.string();
    const auto refused = [](const std::filesystem::path &input) {
        return "clustertool: OUT is the input file " + input.string() + "\n";
    };
    expectFailures(
        {
            {"objects-export over its VBF", {"objects-export", t, t}, 2, refused(theme)},
            {"objects-export through a link to its VBF",
             {"objects-export", t, (scratch / "link.vbf").string()},
             2,
             refused(theme)},
            {"objects-export of a missing file over itself",
             {"objects-export", (scratch / "none.vbf").string(), (scratch / "none.vbf").string()},
             2,
             refused(scratch / "none.vbf"),
             scratch / "none.vbf"},
            {"objects-import over its CSV", {"objects-import", t, csv.string(), csv.string()}, 2, refused(csv)},
            {"replace over an image", {"replace", t, image.string(), "#0", image.string()}, 2, refused(image)},
            {"import-pictures over a picture file it read",
             {"import-pictures", t, (scratch / "pictures").string(), (scratch / "pictures" / "icon_0005.bmp").string()},
             2,
             refused(scratch / "pictures" / "icon_0005.bmp")},
            {"vbf-import over its configuration",
             {"vbf-import", vbfConfig.string(), vbfConfig.string()},
             2,
             refused(vbfConfig)},
            {"vbf-import over its header file",
             {"vbf-import", vbfConfig.string(), (vbfFolder / "t.vbf_ascii_head.txt").string()},
             2,
             refused(vbfFolder / "t.vbf_ascii_head.txt")},
            {"section-import over its configuration",
             {"section-import", t, sectionConfig.string(), sectionConfig.string()},
             2,
             refused(sectionConfig)},
            {"section-import over a picture archive it lists",
             {"section-import", t, sectionConfig.string(), (sectionFolder / "zip" / "3.zip").string()},
             2,
             refused(sectionFolder / "zip" / "3.zip")},
            {"section-export writing a file that is its VBF",
             {"section-export", lookalike.string(), sectionFolder.string(), "x"},
             2,
             refused(lookalike)},
            {"vbf-export writing through a link to its VBF",
             {"vbf-export", t, (scratch / "linked").string()},
             2,
             refused(theme)},
        },
        scratch);

    for (const auto &[file, bytes] : before)
        EXPECT_EQ(readFile(file), bytes) << file;
    EXPECT_FALSE(std::filesystem::exists(scratch / "linked" / "t.vbf_ascii_head.txt"));
    EXPECT_FALSE(std::filesystem::exists(sectionFolder / "x_header.csv"));

    // Outputs that may be an input still may.
    EXPECT_EQ(run({"objects-import", t, csv.string(), t}).exitCode, 0);
    EXPECT_EQ(run({"section-import", t, sectionConfig.string(), t}).exitCode, 0);
}

// A descriptor that claims another size or type than its picture is a problem for verify and shown by info.
TEST_F(HostileInput, DescriptorThatDisagreesWithItsPictureIsAProblem)
{
    const auto theme = scratch / "descriptor.vbf";
    rewriteImageSection(sampleTheme(), theme, [](ImageSection &section) {
        section.imageSections[0] = {ImageSection::ZIP, 9999, 1, 4,
                                    testsupport::zeroPictureArchive("needle.eif", 7, 37, 50)};
    });
    const std::string problem = "Picture 0: descriptor says 9999 x 1 type 4, archive holds 37 x 50 type 7";

    ToolResult result = run({"verify", theme.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "clustertool: " + problem + "\n");

    result = run({"info", theme.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\nProblems:        1\n  " + problem + "\n"), std::string::npos) << result.out;

    result = run({"info", theme.string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError()) << result.out;
    ASSERT_EQ(doc["imageSection"]["problems"].Size(), 1u);
    EXPECT_EQ(doc["imageSection"]["problems"][0].GetString(), problem);

    result = run({"info", sampleTheme().string(), "--json"});
    ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError()) << result.out;
    EXPECT_EQ(doc["imageSection"]["problems"].Size(), 0u);
}

// export-pictures never writes through a symbolic link in its folder, whether it stands for a picture's file or for
// a subfolder; those pictures are failures, every other picture is written.
TEST_F(HostileInput, ExportNeverWritesThroughASymbolicLink)
{
    const auto folder = scratch / "pictures";
    const auto outside = scratch / "outside";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside);
    const auto victim = writeText(outside / "victim.bmp", "the user's file");
    std::filesystem::create_symlink(victim, folder / "icon_0003.bmp");  // picture 2
    std::filesystem::create_symlink(outside, folder / "panels");        // pictures 11 and 12

    const ToolResult result = run({"export-pictures", sampleTheme().string(), folder.string()});
    EXPECT_EQ(result.exitCode, 1);
    const auto line = [&](int index, const std::string &name, const std::string &file, const std::string &link) {
        return "clustertool: Picture " + std::to_string(index) + " (" + name + "): Can't write file " +
               (folder / file).string() + " through the symbolic link " + (folder / link).string() + "\n";
    };
    EXPECT_EQ(result.err, line(2, "icon_0003.eif", "icon_0003.bmp", "icon_0003.bmp") +
                              line(11, "panels/panel_001.eif", "panels/panel_001.bmp", "panels") +
                              line(12, "panels/panel_002.eif", "panels/panel_002.bmp", "panels"));
    EXPECT_EQ(result.out, "pictures exported: 21\n");
    EXPECT_EQ(testsupport::readText(victim), "the user's file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "gauges" / "gauge_01.bmp"));
}

// Files that never end, files far larger than their header allows, a PNG whose data inflates to a gigabyte and big
// files that are no VBF file: each is refused naming the file and saying why, before it is read, within an address
// space far too small for reading it and a second of processor time (the tool's own start and the sample theme
// included). A pipe is never waited on.
TEST_F(HostileInput, HostileFilesAreRefusedWithSmallWork)
{
    const std::string theme = sampleTheme().string();
    const std::string out = (scratch / "out.vbf").string();
    const Theme::PictureRecord &first = sampleThemePictures().at(0);
    const uint32_t width = first.width, height = first.height;
    const std::string pipe = testsupport::makePipe(scratch / "pipe.png").string();
    const std::string bigPng =
        testsupport::writeSparseFile(scratch / "big.png", testsupport::blackPng(width, height), 3ull << 30).string();
    const std::vector<uint8_t> rgba(size_t{width} * height * 4, 0x80);
    const std::string bigBmp =
        testsupport::writeSparseFile(scratch / "big.bmp", EIF::BmpCodec::encode(width, height, rgba, false), 3ull << 30)
            .string();
    const std::string bomb =
        writeFile(scratch / "bomb.png", testsupport::greyPngWithData(width, height, 1ull << 30)).string();
    const std::string bombMessage = "Can't read PNG file " + bomb + ": image data larger than its " +
                                    std::to_string(width) + " x " + std::to_string(height) + " header allows\n";
    const auto folder = scratch / "pictures";
    ASSERT_EQ(run({"export-pictures", theme, folder.string()}).exitCode, 0);
    const std::string folderBomb = (folder / "icon_0001.png").string();  // picture 0; a PNG wins over the BMP
    std::filesystem::copy_file(bomb, folderBomb);
    const std::string zeros = testsupport::writeSparseFile(scratch / "zeros.vbf", {}, 1ull << 30).string();
    const std::string pipeVbf = testsupport::makePipe(scratch / "pipe.vbf").string();
    const std::string noHeader = "Parse VBF file error. There is no VBF header in the first 4194304 bytes\n";
    const auto notRegular = [](const std::string &file) {
        return "Open VBF file error. '" + file + "' is not a regular file\n";
    };

    const testsupport::Watchdog watchdog(120);
    expectFailures(
        {
            {"replace by a pipe",
             {"replace", theme, out, "#0", pipe},
             1,
             "clustertool: " + pipe + ": Can't read file " + pipe + ": not a regular file\n",
             out},
            {"replace by /dev/zero",
             {"replace", theme, out, "#0", "/dev/zero"},
             1,
             "clustertool: /dev/zero: Can't read file /dev/zero: not a regular file\n",
             out},
            {"replace by a PNG of 3 GB",
             {"replace", theme, out, "#0", bigPng},
             1,
             "clustertool: " + bigPng + ": Can't read PNG file " + bigPng + ": larger than its picture can be\n",
             out},
            {"replace by a BMP of 3 GB",
             {"replace", theme, out, "#0", bigBmp},
             1,
             "clustertool: " + bigBmp + ": Can't read BMP file " + bigBmp + ": larger than its picture can be\n",
             out},
            {"replace by a PNG data bomb",
             {"replace", theme, out, "#0", bomb},
             1,
             "clustertool: " + bomb + ": " + bombMessage,
             out},
            {"import-pictures of a PNG data bomb",
             {"import-pictures", theme, folder.string(), out},
             1,
             "clustertool: " + folderBomb + ": Can't read PNG file " + folderBomb + ": image data larger than its " +
                 std::to_string(width) + " x " + std::to_string(height) + " header allows\n" +
                 "clustertool: 1 file could not be used; nothing written\n",
             out},
            {"verify of 1 GB of zeros", {"verify", zeros}, 1, "clustertool: " + noHeader},
            {"info of 1 GB of zeros", {"info", zeros}, 1, "clustertool: " + noHeader},
            {"diff with 1 GB of zeros", {"diff", theme, zeros}, 2, "clustertool: " + zeros + ": " + noHeader},
            {"verify of a pipe", {"verify", pipeVbf}, 1, "clustertool: " + notRegular(pipeVbf)},
            {"verify of /dev/zero", {"verify", "/dev/zero"}, 1, "clustertool: " + notRegular("/dev/zero")},
            {"diff with a pipe", {"diff", pipeVbf, theme}, 2, "clustertool: " + pipeVbf + ": " + notRegular(pipeVbf)},
        },
        scratch, refusalLimits());
}
