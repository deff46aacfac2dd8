// pictures, export-pictures, replace and import-pictures, run through the built binary on sample themes.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "EifConverter.h"
#include "ExportPath.h"
#include "NoisyPixels.h"
#include "PictureArchive.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

using testsupport::writeText;

namespace {

// Runs the picture commands and judges them by exit code, both output streams and the files they
// leave. The expected values come from the sample theme as decoded inside the test process, so the
// tool is held against the theme library's own reading of the same data. A typical test exports to
// a folder, edits one picture through editedRgba and writeImage, imports or replaces it, then
// reopens the written theme to compare pixels and raw items. Tests that need a special theme
// derive it from the sample into their scratch folder, which leaves the shared sample as it was.
class PictureCommands : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this initializer runs once per test
    // and names the folder after it. Two tests of the same name in different suites would get the
    // same folder.
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    static const Theme::PictureMap &samplePictures() { return sampleThemePictures(); }

    // Keys of the largest palette group of the sample (type 7, same palette checksum).
    static std::vector<int> largestPaletteGroup()
    {
        // Only pictures with a nonzero palette checksum take part; zero stands for a picture
        // outside any palette group.
        std::map<uint16_t, std::vector<int>> groups;
        for (const auto &[index, record] : samplePictures())
            if (record.paletteCrc != 0)
                groups[record.paletteCrc].push_back(index);
        std::vector<int> largest;
        // The comparison is strict, so of two groups of equal size the one with the lower checksum
        // wins, the map being sorted by it. A sample without palette groups gives an empty list,
        // which callers must rule out before they index it.
        for (const auto &[crc, members] : groups)
            if (members.size() > largest.size())
                largest = members;
        return largest;
    }

    // The RGBA of `record` with its first pixel given the colour of the first pixel that differs from it, so the
    // picture changes but keeps to its own colours (and a palette group to its shared palette).
    static std::vector<uint8_t> editedRgba(const Theme::PictureRecord &record)
    {
        // Works on a copy of the decoded pixels. Four bytes make one pixel, and the search starts
        // at the second one: with pixels A A B the result is B A B, so exactly one pixel changes
        // and no new colour appears.
        std::vector<uint8_t> rgba = pixelsOf(samplePictures(), record.index);
        for (size_t at = 4; at + 4 <= rgba.size(); at += 4) {
            if (!std::equal(rgba.begin(), rgba.begin() + 4, rgba.begin() + at)) {
                std::copy(rgba.begin() + at, rgba.begin() + at + 4, rgba.begin());
                return rgba;
            }
        }
        // With one colour throughout there is no second colour to borrow, and returning the pixels
        // unedited would make a test wait for a change that never comes.
        throw std::runtime_error("picture " + std::to_string(record.index) + " has a single colour");
    }

    // Writes `rgba` as a 32-bit PNG or BMP file.
    static void writeImage(const std::filesystem::path &file, uint32_t width, uint32_t height,
                           const std::vector<uint8_t> &rgba)
    {
        // The full-colour type serves only as a carrier for the RGBA data, whatever type the
        // target picture has. Reducing the colours to that type is thereby left to the tool under
        // test.
        auto picture = EIF::EifConverter::makeEif(EIF::EIF_TYPE_SUPERCOLOR);
        picture->setRgbaData(width, height, rgba);
        // The extension alone picks the format; a name that does not end in .png is written as
        // BMP.
        if (file.extension() == ".png")
            picture->savePng(file);
        else
            picture->saveBmp(file);
    }

    static const ImageSection::Item &item(const ImageSection &section, int index)
    {
        // Picture indices are also positions in the image section. The checked access turns a
        // wrong index into an exception; a negative one becomes a huge size_t and is caught the
        // same way.
        return section.imageSections.at(static_cast<size_t>(index));
    }
};

TEST_F(PictureCommands, PicturesListsWhatTheUnpackDecodes)
{
    ToolResult result = run({"pictures", sampleTheme().string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError()) << result.out;
    ASSERT_TRUE(doc.IsArray());
    // The equal count catches pictures that are left out, while the lookup by index below throws
    // for a row that names a picture the sample does not have.
    ASSERT_EQ(doc.Size(), samplePictures().size());
    for (const auto &row : doc.GetArray()) {
        const auto &record = samplePictures().at(row["index"].GetInt());
        EXPECT_EQ(row["name"].GetString(), record.name);
        EXPECT_EQ(row["type"].GetUint(), record.type);
        EXPECT_EQ(row["width"].GetUint(), record.width);
        EXPECT_EQ(row["height"].GetUint(), record.height);
        // A 16-bit checksum prints as 0x and four digits, six characters plus the terminator, so
        // eight bytes are enough. Small values keep their leading zeros: 0x2A gives 0x002A.
        char crc[8];
        std::snprintf(crc, sizeof crc, "0x%04X", record.paletteCrc);
        EXPECT_STREQ(row["paletteCrc"].GetString(), crc);
    }

    result = run({"pictures", sampleTheme().string()});
    ASSERT_EQ(result.exitCode, 0);
    // The plain table has one row per picture and one line more.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), static_cast<long>(samplePictures().size()) + 1);
    EXPECT_NE(result.out.find(samplePictures().at(5).name), std::string::npos);
}

TEST_F(PictureCommands, ExportWritesEveryPictureUnderItsSafeName)
{
    for (const std::string extension : {".bmp", ".png"}) {
        // Neither the folder nor its parent exists yet, so the export has to create both levels.
        // The extension in the name keeps the two rounds apart.
        const auto folder = scratch / ("out" + extension) / "nested";
        std::vector<std::string> args{"export-pictures", sampleTheme().string(), folder.string()};
        // BMP is what the command writes without an option; PNG has to be asked for.
        if (extension == ".png")
            args.push_back("--png");
        const ToolResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(result.err.empty()) << "no progress bar when stderr is not a terminal: " << result.err;
        EXPECT_EQ(result.out, "pictures exported: " + std::to_string(samplePictures().size()) + "\n");
        for (const auto &[index, record] : samplePictures()) {
            const auto file = folder / Theme::exportRelativePath(record.name, index, extension);
            // The file is loaded through a converter of the picture's own type, and its pixels
            // must then equal those decoded straight from the theme.
            auto loaded = EIF::EifConverter::makeEif(record.type);
            if (extension == ".png")
                loaded->loadPng(file);
            else
                loaded->loadBmp(file);
            EXPECT_EQ(loaded->getRgbaData(), pixelsOf(samplePictures(), index)) << file;
        }
    }
}

TEST_F(PictureCommands, ExportGoesOnAfterAFailure)
{
    // Picture 1's name is too long for the file system; picture 3 needs a folder where picture 2's file stands.
    const std::map<int, std::string> names = {
        {1, std::string(300, 'n') + ".eif"}, {2, "clash.eif"}, {3, "clash.bmp/inner.eif"}};
    const auto theme = scratch / "unwritable.vbf";
    // Each of the three pictures is unpacked and packed again under its new name. The image itself
    // stays the same, so the sample's pixels remain the expected ones further down.
    rewriteImageSection(sampleTheme(), theme, [&names](ImageSection &section) {
        for (const auto &[index, name] : names)
            Theme::CompressAndReplaceEIF(section, index, Theme::unzipEIF(item(section, index).data), name);
    });
    const auto folder = scratch / "pictures";
    const ToolResult result = run({"export-pictures", theme.string(), folder.string()});
    EXPECT_EQ(result.exitCode, 1);
    // Two pictures fail and all others must still be written, including those that come after the
    // failures. The count on standard output covers only what was exported, while the exit code
    // reports the failure.
    EXPECT_EQ(result.out, "pictures exported: " + std::to_string(samplePictures().size() - 2) + "\n");
    const std::string longName = "clustertool: Picture 1 (" + names.at(1) + "): ";
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix. The text after the colon is left open because it comes from the file system.
    EXPECT_EQ(result.err.rfind(longName, 0), 0u) << result.err;
    // The leading line break ties the second message to the start of its own line, and the count
    // below rules out further lines.
    const auto second = result.err.find("\nclustertool: Picture 3 (clash.bmp/inner.eif): ");
    EXPECT_NE(second, std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
    for (const auto &[index, record] : samplePictures()) {
        if (index == 1 || index == 3)
            continue;
        // Picture 2 is expected under its new name: its file must survive the failed attempt to
        // use the same path as a folder for picture 3.
        const std::string name = names.count(index) ? names.at(index) : record.name;
        const auto file = folder / Theme::exportRelativePath(name, index, ".bmp");
        auto loaded = EIF::EifConverter::makeEif(record.type);
        loaded->loadBmp(file);
        EXPECT_EQ(loaded->getRgbaData(), pixelsOf(samplePictures(), index)) << file;
    }
}

TEST_F(PictureCommands, ProgressBarOnlyOnATerminal)
{
    const auto folder = scratch / "pictures";
    ToolResult result;
    // Where no terminal can be provided the test is skipped, as that says nothing about the tool.
    try {
        result = runToolOnTerminal({"export-pictures", sampleTheme().string(), folder.string()}, scratch);
    } catch (const NoTerminal &e) {
        GTEST_SKIP() << e.what();
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string total = std::to_string(samplePictures().size());
    // The bar redraws itself by returning to the start of the line, so each state begins with a
    // carriage return. Unpacking has to show up as a phase of its own, and exporting has to reach
    // the full count.
    EXPECT_NE(result.err.find("\rUnpacking ["), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\rExporting [##############################] " + total + "/" + total), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "pictures exported: " + total + "\n") << "data stays on standard output";
}

// What a terminal shows for `received`: a carriage return moves back to the start of the line, later text
// overwrites earlier text only as far as it reaches.
std::vector<std::string> renderTerminal(const std::string &received)
{
    // There is one line from the start, so lines.back() is valid before any text arrives. A final
    // line break leaves an empty last line in the result.
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (char c : received) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            std::string &line = lines.back();
            // The column never lies beyond the end of the line, since it grows by one with each
            // character written and otherwise drops to 0. Appending therefore lands at the right
            // place. As an example, "abc", a carriage return and "x" give "xbc".
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    return lines;
}

TEST_F(PictureCommands, ProgressBarOfALaterPaletteGroupLeavesNoDigitsBehind)
{
    // Two palette groups packed one after the other, the first of ten or more members: its "K/K" is longer than
    // what the next group's bar shows.
    const auto theme = scratch / "groups.vbf";
    // The bar needs a theme of known shape, so one is generated with a fixed seed. The assertions
    // on the group sizes below stop the test if the generator ever yields groups that would no
    // longer show the effect.
    ASSERT_EQ(run({"sample", theme.string(), "--pictures", "30", "--seed", "5"}).exitCode, 0);
    const Theme::OpenedTheme opened = themeOf(theme);
    const Theme::PictureMap &pictures = opened.pictures;
    std::vector<std::vector<int>> groups;  // in the order the pack writes them
    for (const auto &[index, record] : pictures) {
        if (record.paletteCrc == 0)
            continue;
        // A group starts where the checksum differs from that of the picture just before, so
        // members count as one group only while they stand next to each other. The test for index
        // 0 comes first because there is no picture -1 to look up.
        if (index == 0 || pictures.at(index - 1).paletteCrc != record.paletteCrc)
            groups.emplace_back();
        groups.back().push_back(index);
    }
    ASSERT_GE(groups.size(), 2u);
    ASSERT_GE(groups[0].size(), 10u);
    ASSERT_LT(groups[1].size(), 10u);

    std::vector<std::string> args{"replace", theme.string(), (scratch / "out.vbf").string()};
    // One member from each of the first two groups is replaced by its own pixels, which is meant
    // to have both groups packed in a single run. The number sign selects a picture by index.
    for (int index : {groups[0].front(), groups[1].front()}) {
        const auto &record = pictures.at(index);
        const auto file = scratch / ("same" + std::to_string(index) + ".bmp");
        writeImage(file, record.width, record.height, pixelsOf(pictures, index));
        args.insert(args.end(), {"#" + std::to_string(index), file.string()});
    }
    ToolResult result;
    try {
        result = runToolOnTerminal(args, scratch);
    } catch (const NoTerminal &e) {
        GTEST_SKIP() << e.what();
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The raw output would still contain the longer count of the first group, so the check is made
    // on what remains visible after all overwriting.
    const auto lines = renderTerminal(result.err);
    const auto packing = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string &line) { return line.rfind("Packing [", 0) == 0; });
    ASSERT_NE(packing, lines.end()) << result.err;
    // Trailing blanks are dropped because the bar may use them to wipe out older text. Without
    // such wiping, "12/12" overwritten by "5/5" would stay on screen as "5/512", and the
    // comparison below would fail.
    const std::string shown = packing->substr(0, packing->find_last_not_of(' ') + 1);
    const std::string count = std::to_string(groups[1].size());
    EXPECT_EQ(shown, "Packing [" + std::string(30, '#') + "] " + count + "/" + count) << result.err;
}

TEST_F(PictureCommands, UnchangedFolderImportsNothingAndKeepsSectionOne)
{
    for (const std::string format : {"bmp", "png"}) {
        const auto folder = scratch / format;
        std::vector<std::string> args{"export-pictures", sampleTheme().string(), folder.string()};
        if (format == "png")
            args.push_back("--png");
        ASSERT_EQ(run(args).exitCode, 0) << format;
        const auto out = scratch / (format + ".vbf");
        // The folder holds exactly what was just exported, so no file may count as an edit, in
        // either format.
        const ToolResult result = run({"import-pictures", sampleTheme().string(), folder.string(), out.string()});
        ASSERT_EQ(result.exitCode, 0) << format << ": " << result.err;
        EXPECT_EQ(result.out, "pictures replaced: 0\n") << format;
        // Equal pixels would not be enough here: section 1 must come out byte for byte the same,
        // which shows that nothing was packed again.
        EXPECT_EQ(sectionData(out, 1), sectionData(sampleTheme(), 1)) << format;
    }
}

TEST_F(PictureCommands, EditedPictureIsReplacedWithItsPaletteGroup)
{
    const std::vector<int> group = largestPaletteGroup();
    ASSERT_GE(group.size(), 2u) << "the sample needs a palette group";
    const auto folder = scratch / "pictures";
    ASSERT_EQ(run({"export-pictures", sampleTheme().string(), folder.string()}).exitCode, 0);

    // The edit is saved as PNG beside the exported BMP: the PNG wins.
    const auto &target = samplePictures().at(group[1]);
    const auto rgba = editedRgba(target);
    // The BMP of the same picture stays in the folder with the old pixels. If it were preferred,
    // the import would find no change and report 0 replaced pictures.
    writeImage(folder / Theme::exportRelativePath(target.name, target.index, ".png"), target.width, target.height,
               rgba);
    const auto copy = scratch / "copy.vbf";
    std::filesystem::copy_file(sampleTheme(), copy);
    // Input and output are the same file, so the theme has to be read completely before it is
    // overwritten. The copy keeps the shared sample out of this.
    const ToolResult result = run({"import-pictures", copy.string(), folder.string(), copy.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pictures replaced: 1\n");

    const Theme::OpenedTheme reopened = themeOf(copy);
    const Theme::PictureMap &after = reopened.pictures;
    const ImageSection before = imageSectionOf(sampleTheme());
    const ImageSection written = imageSectionOf(copy);
    EXPECT_EQ(pixelsOf(after, target.index), rgba);
    for (const auto &[index, record] : samplePictures()) {
        const bool inGroup = std::find(group.begin(), group.end(), index) != group.end();
        if (inGroup) {
            // Members share one palette, so an edit to one of them packs the whole group anew: the
            // raw data of each member changes, yet all of them must end up with one common
            // checksum.
            EXPECT_NE(item(written, index).data, item(before, index).data) << "group member " << index << " remapped";
            EXPECT_EQ(after.at(index).paletteCrc, after.at(target.index).paletteCrc) << index;
        } else {
            EXPECT_EQ(item(written, index).data, item(before, index).data) << index;
        }
        // The remapping may change how the other pictures are stored but not a single pixel of
        // what they show.
        if (index != target.index) {
            EXPECT_EQ(pixelsOf(after, index), pixelsOf(samplePictures(), index)) << index;
        }
    }
    // The import concerns section 1 only; its neighbours must be carried over unchanged.
    EXPECT_EQ(sectionData(copy, 0), sectionData(sampleTheme(), 0));
    EXPECT_EQ(sectionData(copy, 2), sectionData(sampleTheme(), 2));
}

TEST_F(PictureCommands, WrongSizeInFolderFailsBeforeWritingUnlessToldToKeepGoing)
{
    const auto folder = scratch / "pictures";
    ASSERT_EQ(run({"export-pictures", sampleTheme().string(), folder.string()}).exitCode, 0);
    // Two files of the wrong size: both are reported. One more file is edited as it should be.
    const std::vector<int> victims{0, static_cast<int>(samplePictures().size()) - 1};
    for (const int index : victims) {
        const auto &victim = samplePictures().at(index);
        // One extra column is enough for a mismatch. A picture of 40 x 30 gets a file of 41 x 30,
        // with 41 * 30 * 4 = 4920 bytes of pixels, and the message must quote both sizes.
        const uint32_t width = victim.width + 1u;
        writeImage(folder / Theme::exportRelativePath(victim.name, victim.index, ".bmp"), width, victim.height,
                   std::vector<uint8_t>(size_t(width) * victim.height * 4, 0x80));
    }
    const auto &target = samplePictures().at(largestPaletteGroup().at(1));
    // If the edited picture were also a victim, its good file would replace the bad one and the
    // counts of two refused and one usable file would be wrong.
    ASSERT_EQ(std::count(victims.begin(), victims.end(), target.index), 0);
    const auto rgba = editedRgba(target);
    writeImage(folder / Theme::exportRelativePath(target.name, target.index, ".bmp"), target.width, target.height,
               rgba);
    const auto out = scratch / "out.vbf";
    // Used for both runs, since the refused files must be named in the same way whether or not the
    // tool keeps going.
    const auto reportsVictims = [&](const ToolResult &result) {
        for (const int index : victims) {
            const auto &victim = samplePictures().at(index);
            const auto file = folder / Theme::exportRelativePath(victim.name, victim.index, ".bmp");
            const std::string sizes = "(Picture: " + std::to_string(victim.width) + " x " +
                                      std::to_string(victim.height) + ", file: " + std::to_string(victim.width + 1u) +
                                      " x " + std::to_string(victim.height) + ")";
            EXPECT_NE(
                result.err.find("clustertool: " + file.string() + ": Replaced picture size mismatch " + sizes + "\n"),
                std::string::npos)
                << result.err;
        }
    };
    ToolResult result = run({"import-pictures", sampleTheme().string(), folder.string(), out.string()});
    EXPECT_EQ(result.exitCode, 1);
    reportsVictims(result);
    EXPECT_NE(result.err.find("clustertool: 2 files could not be used; nothing written (--keep-going applies the "
                              "other 1)\n"),
              std::string::npos)
        << result.err;
    // A refused import reports no count and creates no output file, even though one of the three
    // changed files was usable.
    EXPECT_TRUE(result.out.empty());
    EXPECT_FALSE(std::filesystem::exists(out));

    // Told to keep going, it writes the usable file's picture, still reports the others and still fails.
    result = run({"import-pictures", sampleTheme().string(), folder.string(), out.string(), "--keep-going"});
    EXPECT_EQ(result.exitCode, 1);
    reportsVictims(result);
    EXPECT_EQ(result.out, "pictures replaced: 1\n");
    const Theme::OpenedTheme written = themeOf(out);
    // The usable edit arrives, and the pictures with refused files keep the pixels they had in the
    // sample.
    EXPECT_EQ(pixelsOf(written.pictures, target.index), rgba);
    for (const int index : victims)
        EXPECT_EQ(pixelsOf(written.pictures, index), pixelsOf(samplePictures(), index)) << index;
}

TEST_F(PictureCommands, FailuresExitWithOneAndSayWhy)
{
    const auto broken = scratch / "broken.vbf";
    // A single byte takes the place of picture 4's archive, so even its name cannot be read; the
    // listing must fail and tell which picture is to blame.
    rewriteImageSection(sampleTheme(), broken, [](ImageSection &section) { section.imageSections[4].data = {0}; });
    std::filesystem::create_directories(scratch / "blocked");
    // A regular file stands where the export wants its folder.
    const auto blocked = writeText(scratch / "blocked" / "file", "x");
    const auto out = scratch / "out.vbf";
    expectFailures(
        {
            {"pictures of a theme with a broken picture archive",
             {"pictures", broken.string(), "--json"},
             1,
             "clustertool: Picture 4: Can't get image name form archive\n"},
            {"export-pictures into a file",
             {"export-pictures", sampleTheme().string(), blocked.string()},
             1,
             "clustertool: "},
            {"import-pictures from a missing folder",
             {"import-pictures", sampleTheme().string(), (scratch / "none").string(), out.string()},
             1,
             "clustertool: ",
             out},
        },
        scratch);
}

TEST_F(PictureCommands, SharedExportFileBelongsToTheLastPicture)
{
    // Two pictures of different sizes whose names differ only in their extension: the export writes one file,
    // holding the later picture.
    int first = 0, last = 1;
    // The sizes must differ for the test to mean anything: a file of the later picture held
    // against the first one then has to show up as a mismatch. If all pictures had the same size,
    // the lookup would run past the last index and throw.
    while (samplePictures().at(last).width == samplePictures().at(first).width &&
           samplePictures().at(last).height == samplePictures().at(first).height)
        ++last;
    const auto shared = scratch / "shared.vbf";
    rewriteImageSection(sampleTheme(), shared, [&](ImageSection &section) {
        for (const auto &[index, name] : {std::pair{first, "art/dial.eif"}, std::pair{last, "art/dial.bin"}})
            Theme::CompressAndReplaceEIF(section, index, Theme::unzipEIF(item(section, index).data), name);
    });
    const auto folder = scratch / "pictures";
    ASSERT_EQ(run({"export-pictures", shared.string(), folder.string()}).exitCode, 0);
    const auto out = scratch / "out.vbf";
    // The shared file matches only the later picture. Checking it against the first one too would
    // be a size mismatch, so success with 0 replaced pictures shows that the first is left alone.
    ToolResult result = run({"import-pictures", shared.string(), folder.string(), out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pictures replaced: 0\n");

    const auto &record = samplePictures().at(last);
    const auto rgba = editedRgba(record);
    // Both names lead to art/dial.bmp, since the export swaps the extension for its own.
    writeImage(folder / "art" / "dial.bmp", record.width, record.height, rgba);
    result = run({"import-pictures", shared.string(), folder.string(), out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pictures replaced: 1\n");
    const Theme::OpenedTheme reopened = themeOf(out);
    const Theme::PictureMap &after = reopened.pictures;
    EXPECT_EQ(pixelsOf(after, last), rgba);
    // The raw item of the first picture is compared, so even packing it again with the same pixels
    // would be noticed.
    EXPECT_EQ(item(imageSectionOf(out), first).data, item(imageSectionOf(shared), first).data);
}

// Replace and the folder import say it alike, naming the file.
TEST_F(PictureCommands, ReplaceAndImportSayWhatAGrayPictureCouldNotKeep)
{
    const auto found = std::find_if(samplePictures().begin(), samplePictures().end(),
                                    [](const auto &entry) { return entry.second.type == 4; });
    ASSERT_NE(found, samplePictures().end());
    const Theme::PictureRecord &record = found->second;
    std::vector<uint8_t> rgba = pixelsOf(samplePictures(), record.index);
    // Red now differs from green, so the pixel is no longer gray. This also holds at the top of
    // the range, where 255 + 1 wraps to 0.
    rgba[0] = static_cast<uint8_t>(rgba[1] + 1);  // one coloured pixel
    const auto file = scratch / "coloured.bmp";
    writeImage(file, record.width, record.height, rgba);
    const ToolResult result = run({"replace", sampleTheme().string(), (scratch / "out.vbf").string(),
                                   "#" + std::to_string(record.index), file.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole of standard error is compared: one notice, and success all the same, because
    // losing colour is not a failure.
    EXPECT_EQ(result.err, "clustertool: " + file.string() + ": Converted to 8-bit gray\n");

    const auto folder = scratch / "pictures";
    ASSERT_EQ(run({"export-pictures", sampleTheme().string(), folder.string()}).exitCode, 0);
    const auto edited = folder / Theme::exportRelativePath(record.name, record.index, ".bmp");
    // Also another gray somewhere: a file equal to the picture once grayed counts as unchanged.
    std::fill_n(rgba.begin() + 4, 3, static_cast<uint8_t>(255 - rgba[4]));
    // The second pixel's new gray is surely different, as 255 - v equals v for no whole number:
    // 100 becomes 155. With only the coloured pixel changed, graying could have led back to the
    // stored picture and the import would have replaced nothing.
    writeImage(edited, record.width, record.height, rgba);
    const ToolResult imported =
        run({"import-pictures", sampleTheme().string(), folder.string(), (scratch / "imported.vbf").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.err, "clustertool: " + edited.string() + ": Converted to 8-bit gray\n");
    EXPECT_EQ(imported.out, "pictures replaced: 1\n");
}

// A noisy PNG replacing the largest picture of a palette group: the tool says how its colours were reduced, and the
// group's other pictures keep every pixel.
TEST_F(PictureCommands, ReplaceInAPaletteGroupKeepsTheOtherPictures)
{
    const std::vector<int> group = largestPaletteGroup();
    ASSERT_GE(group.size(), 2u);
    // Largest means most pixels, not the longer side: 50 x 20 has 1000 pixels and beats 90 x 10
    // with 900.
    const int largest = *std::max_element(group.begin(), group.end(), [](int a, int b) {
        const auto &pa = samplePictures().at(a), &pb = samplePictures().at(b);
        return pa.width * pa.height < pb.width * pb.height;
    });
    const Theme::PictureRecord &record = samplePictures().at(largest);
    const std::vector<uint8_t> noisy = testsupport::noisyRgba(record.width, record.height, 99);
    const auto file = scratch / "noisy.png";
    writeImage(file, record.width, record.height, noisy);
    const auto out = scratch / "out.vbf";
    const ToolResult result =
        run({"replace", sampleTheme().string(), out.string(), "#" + std::to_string(largest), file.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string said = "clustertool: Picture " + std::to_string(largest) + " (" + record.name + "): ";
    // The notice must open the output and name the picture by index and member name. Only a fixed
    // part of its wording is checked after that, as the numbers depend on the sample.
    EXPECT_EQ(result.err.rfind(said, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(" free palette entries and the group's "), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;

    const Theme::OpenedTheme saved = themeOf(out);
    // The replaced picture itself is left out, since its noisy colours had to be reduced and no
    // longer match the file.
    for (int key : group) {
        if (key != largest) {
            EXPECT_EQ(pixelsOf(saved.pictures, key), pixelsOf(samplePictures(), key)) << key;
        }
    }
}

TEST_F(PictureCommands, ReplaceByNameAndIndex)
{
    // A type-4 and a type-14 picture: written back alone, every other item stays as it was.
    int gray = -1, full = -1;
    // Takes the first picture of each type; -1 marks a type not found yet, and the assertions
    // below stop the test if the sample lacks one.
    for (const auto &[index, record] : samplePictures()) {
        if (record.type == 4 && gray < 0)
            gray = index;
        if (record.type == 14 && full < 0)
            full = index;
    }
    ASSERT_GE(gray, 0);
    ASSERT_GE(full, 0);
    const auto &grayRecord = samplePictures().at(gray);
    const auto &fullRecord = samplePictures().at(full);
    const auto grayFile = scratch / "gray.bmp";
    const auto fullFile = scratch / "full.png";
    std::vector<uint8_t> grayRgba = editedRgba(grayRecord);
    writeImage(grayFile, grayRecord.width, grayRecord.height, grayRgba);
    std::vector<uint8_t> fullRgba = pixelsOf(samplePictures(), full);
    // Inverts red in each pixel and leaves green, blue and alpha alone, so 200 becomes 55. No
    // pixel keeps its colour.
    for (size_t i = 0; i < fullRgba.size(); i += 4)
        fullRgba[i] = static_cast<uint8_t>(255 - fullRgba[i]);
    writeImage(fullFile, fullRecord.width, fullRecord.height, fullRgba);

    const auto out = scratch / "out.vbf";
    // One call replaces two pictures, the first chosen by member name and the second by index.
    ToolResult result = run({"replace", sampleTheme().string(), out.string(), grayRecord.name, grayFile.string(),
                             "#" + std::to_string(full), fullFile.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The gray edit reuses a gray the picture already had, so there is no conversion to report and
    // standard error stays empty.
    EXPECT_TRUE(result.err.empty());
    const Theme::OpenedTheme reopened = themeOf(out);
    const Theme::PictureMap &after = reopened.pictures;
    EXPECT_EQ(pixelsOf(after, gray), grayRgba);
    EXPECT_EQ(pixelsOf(after, full), fullRgba);
    const ImageSection before = imageSectionOf(sampleTheme());
    const ImageSection written = imageSectionOf(out);
    for (const auto &[index, record] : samplePictures()) {
        if (index != gray && index != full) {
            EXPECT_EQ(item(written, index).data, item(before, index).data) << index;
        }
    }

    const auto failed = scratch / "failed.vbf";
    // Holds only the picture and file arguments; the command, the sample and the output path are
    // put in front of them in the loop.
    struct Failure {
        std::vector<std::string> args;
        std::string message;
    };
    // The size case needs the gray and the full-colour picture to differ in size. The index case
    // asks for one past the last picture. The name with a line break must come back escaped, so
    // that the message stays on one line.
    const std::vector<Failure> failures = {
        {{"#" + std::to_string(full), grayFile.string()}, ": Replaced picture size mismatch"},
        {{"#" + std::to_string(samplePictures().size()), grayFile.string()}, "No picture #"},
        {{"no/such/member.eif", grayFile.string()}, "No picture named 'no/such/member.eif'\n"},
        {{"two\nlines.eif", grayFile.string()}, "No picture named 'two\\x0Alines.eif'\n"},
        {{grayRecord.name, (scratch / "missing.bmp").string()}, "missing.bmp"},
    };
    for (const auto &failure : failures) {
        std::vector<std::string> args{"replace", sampleTheme().string(), failed.string()};
        args.insert(args.end(), failure.args.begin(), failure.args.end());
        result = run(args);
        EXPECT_EQ(result.exitCode, 1) << failure.message;
        EXPECT_NE(result.err.find(failure.message), std::string::npos) << result.err;
        // All cases share one output path, so a file left by any of them is noticed at once.
        EXPECT_FALSE(std::filesystem::exists(failed)) << failure.message;
    }
}

TEST_F(PictureCommands, HostileMemberNamesStayInsideTheFolder)
{
    const auto hostile = scratch / "hostile.vbf";
    // These names climb out of the folder directly or after a step down, start at the root,
    // consist of nothing but the parent folder, hold bytes that are not UTF-8, or carry a line
    // break and a terminal escape sequence.
    const std::vector<std::string> names = {"../../escape.eif", "/abs/rooted.eif",     "..",
                                            "sub/../../up.eif", "bad\xff\xc3name.eif", "two\nrows\x1b[2J.eif"};
    rewriteImageSection(sampleTheme(), hostile, [&names](ImageSection &section) {
        for (size_t i = 0; i < names.size(); ++i) {
            const auto eif = Theme::unzipEIF(section.imageSections[i].data);
            Theme::CompressAndReplaceEIF(section, static_cast<int>(i), eif, names[i]);
        }
    });
    // The folder lies three levels deep, so that a name climbing two levels would still land in
    // the scratch folder, as a/escape.bmp, where the scan below finds it.
    const auto folder = scratch / "a" / "b" / "export";
    ToolResult result = run({"export-pictures", hostile.string(), folder.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    size_t inside = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(scratch)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bmp")
            continue;
        // A path outside the folder gives a relative path that begins with two dots.
        const auto relative = entry.path().lexically_relative(folder);
        EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << entry.path() << " lies outside the folder";
        ++inside;
    }
    // A file written outside the scratch folder cannot be seen by the scan but would leave this
    // count short, as would two pictures sharing one file.
    EXPECT_EQ(inside, samplePictures().size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(std::filesystem::exists(folder / Theme::exportRelativePath(names[i], static_cast<int>(i), ".bmp")))
            << names[i];

    // A name that is not UTF-8 still gives one valid JSON document.
    result = run({"pictures", hostile.string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rapidjson::Document doc;
    // By default RapidJSON does not check the encoding of strings; this flag makes bytes that are
    // not UTF-8 a parse error.
    ASSERT_FALSE(doc.Parse<rapidjson::kParseValidateEncodingFlag>(result.out.c_str()).HasParseError()) << result.out;
    EXPECT_STREQ(doc[0]["name"].GetString(), "../../escape.eif");
    // Each of the two bad bytes becomes its own replacement character, U+FFFD, written EF BF BD in
    // UTF-8. The second one, C3, would start a two-byte character, but the n after it cannot
    // continue it.
    EXPECT_STREQ(doc[4]["name"].GetString(), "bad\xEF\xBF\xBD\xEF\xBF\xBDname.eif");

    // In the table every picture stays one row, and no control character reaches the terminal.
    result = run({"pictures", hostile.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), static_cast<long>(samplePictures().size()) + 1);
    // The line break and the escape character appear as visible text, and the rest of the sequence
    // is harmless as plain characters. The name ends its row.
    EXPECT_NE(result.out.find("two\\x0Arows\\x1B[2J.eif\n"), std::string::npos) << result.out;

    // The same names lead the import back to the same files.
    const auto out = scratch / "out.vbf";
    result = run({"import-pictures", hostile.string(), folder.string(), out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pictures replaced: 0\n");
}

}  // namespace
