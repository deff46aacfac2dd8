// The font items of an open theme: their records, a replacement read from a file, the save that writes it, the
// export of every font, the comparison of two themes' fonts and the sample theme's real fonts.

#include "FontDiff.h"
#include "FontExport.h"
#include "FontRecord.h"
#include "FontReplace.h"
#include "ImageSectionView.h"
#include "SampleTheme.h"
#include "TestFonts.h"
#include "ThemeOpen.h"
#include "ThemePack.h"
#include "ThemeTestSupport.h"
#include "VbfImageSection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ThemeTest;
using testsupport::makeTestFont;
using testsupport::TestFontOptions;
using testsupport::windowsName;

namespace {

// Name IDs 1 and 2 come back as family and style when the font is read, so the labels expected
// below are these two arguments joined by a space. Setting cff gives a font with the same names
// but other bytes, which the comparison test relies on.
std::vector<uint8_t> namedFont(const std::string &family, const std::string &style, bool cff = false)
{
    TestFontOptions options;
    options.names = {windowsName(1, family), windowsName(2, style)};
    options.cff = cff;
    return makeTestFont(options);
}

// A theme file whose image section holds the given font items (and no pictures).
std::filesystem::path themeWithFonts(const std::filesystem::path &file, const std::vector<std::vector<uint8_t>> &fonts)
{
    ImageSection section;
    section.header = {{10, 20, 1, 2, 4, 0, 255, 1, 2, 3, 0, 0}};
    // The bytes go in unchecked, so a test can plant an item that is no font between real ones.
    for (const std::vector<uint8_t> &font : fonts)
        section.ttfSections.push_back({ImageSection::TTF, 0, 0, 0, font});
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    VbfFile vbf;
    // The blob goes in at index 1 because the theme code takes that section as the image section;
    // the small sections around it are filler.
    fillVbf(vbf, {{1, 2, 3}, blob, {4, 5}});
    vbf.SaveToFile(file);
    return file;
}

// Reads the file afresh through a new VbfFile, so a test compares what reached the disk and not
// the objects it saved from.
std::vector<std::vector<uint8_t>> fontsOf(const std::filesystem::path &file)
{
    VbfFile vbf;
    vbf.OpenFile(file);
    std::vector<std::vector<uint8_t>> fonts;
    const Theme::ImageSectionBytes section(vbf);
    // A record only views its bytes, so each font is copied out before vbf and section go out of
    // scope.
    for (const Theme::FontRecord &record : Theme::fontRecords(ImageSectionView(section.data())))
        fonts.push_back(record.stored.toVector());
    return fonts;
}

const std::vector<uint8_t> kJunk = {'n', 'o', ' ', 'f', 'o', 'n', 't'};

class ThemeFonts : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: the theme file comes last because
    // writing it needs both the folder and the fonts.
    TempDir dir;
    // The unreadable item sits in the middle, so the tests also show that the font after it is
    // still handled.
    const std::vector<std::vector<uint8_t>> fonts = {namedFont("Dial", "Regular"), kJunk,
                                                     namedFont("Digits", "Bold", true)};
    const std::filesystem::path theme = themeWithFonts(dir / "theme.vbf", fonts);
};

}  // namespace

TEST_F(ThemeFonts, AnOpenedThemeHoldsItsFontsInPlace)
{
    Theme::OpenedTheme opened = Theme::openTheme(theme);
    // The indexing below goes up to 2, so a wrong count has to end the test here.
    ASSERT_EQ(opened.fonts.size(), 3u);
    const ByteView section(Theme::ImageSectionBytes(opened.vbf).data());
    for (size_t i = 0; i < fonts.size(); ++i) {
        const Theme::FontRecord &record = opened.fonts[i];
        EXPECT_EQ(record.index, int(i));
        EXPECT_EQ(record.stored, ByteView(fonts[i]));
        // Equal bytes could also come from a copy; the pointer range shows that the record views
        // the section held by opened.vbf.
        EXPECT_TRUE(record.stored.begin() >= section.begin() && record.stored.end() <= section.end());
        EXPECT_FALSE(record.storedInspection.parses());  // not inspected yet
        EXPECT_EQ(record.storedInspection.problem, "");
    }

    // Opening does not parse the fonts, so labels and problems exist only after this call. The
    // item that fails gets a problem text and does not keep the next one from being inspected.
    Theme::inspectStoredFonts(opened.fonts);
    EXPECT_EQ(Theme::fontLabel(opened.fonts[0].inspection()), "Dial Regular");
    EXPECT_EQ(opened.fonts[1].inspection().problem, "not a TrueType or OpenType font");
    // The next line dereferences facts, so a font that did not parse must stop the test first.
    ASSERT_TRUE(opened.fonts[2].inspection().parses());
    EXPECT_TRUE(opened.fonts[2].inspection().facts->openType);
}

TEST_F(ThemeFonts, AReplacementFileMustBeAFont)
{
    const std::filesystem::path good = writeFile(dir / "good.otf", namedFont("New", "Italic", true));
    const Theme::LoadedFont loaded = Theme::loadFontFile(good);
    EXPECT_EQ(loaded.bytes, readFile(good));
    EXPECT_EQ(loaded.facts.family, "New");
    EXPECT_EQ(loaded.facts.style, "Italic");

    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // loader that opened it like a plain file would hang this test instead of reporting the
    // problem.
    const std::filesystem::path pipe = dir / "pipe.ttf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path large = dir / "large.ttf";
    writeFile(large, makeTestFont());
    // The limit of 32 MiB is 33554432 bytes, so one byte more is the smallest size to be refused
    // and gives the 33554433 in the expected message.
    std::filesystem::resize_file(large, Theme::kMaxFontBytes + 1);  // sparse: measured, never read
    const std::filesystem::path link = dir / "link.ttf";
    std::filesystem::create_symlink(good, link);
    struct Case {
        std::filesystem::path file;
        std::string problem;
    };
    // The first two problems end in the system's own error text, while the others are refusals
    // worded by the font code. A directory therefore reads differently from the pipe, although
    // neither is a regular file.
    const std::vector<Case> cases = {
        {dir / "missing.ttf", "Can't read file: No such file or directory"},
        {dir.path(), "Can't read file: Is a directory"},
        {pipe, "not a regular file"},
        {large, "33554433 bytes is larger than the 32 MiB font limit"},
        {writeFile(dir / "text.ttf", bytesFromText("just text, longer than a header")),
         "not a TrueType or OpenType font"},
    };
    for (const Case &c : cases) {
        const std::string error = testsupport::errorOf<Theme::FontError>([&] { Theme::loadFontFile(c.file); });
        EXPECT_EQ(error, c.file.string() + ": " + c.problem);
    }
    EXPECT_EQ(Theme::loadFontFile(link).bytes, loaded.bytes);  // a link to a font is that font
}

TEST_F(ThemeFonts, ASaveWritesReplacedFontsAndTheRecordsFollowIt)
{
    Theme::OpenedTheme opened = Theme::openTheme(theme);
    const std::vector<uint8_t> replacement = namedFont("Speedo", "Condensed");
    // Setting the pointer is all it takes to queue a replacement; the section stays untouched
    // until a save. The facts are read from the same bytes, so the record can be labelled without
    // another inspection.
    opened.fonts[1].replacement =
        std::make_shared<Theme::LoadedFont>(Theme::LoadedFont{replacement, Theme::readFontFacts(replacement)});
    EXPECT_EQ(opened.fonts[1].bytes(), ByteView(replacement));

    // A failed save keeps everything: the file as it was, the replacement still waiting.
    const std::vector<uint8_t> sectionBefore = Theme::ImageSectionBytes(opened.vbf).data();
    // The folder "no" does not exist, so the output file cannot be created. The checks that follow
    // compare the section with the copy taken before the attempt.
    EXPECT_THROW(Theme::packVBF(opened.vbf, opened.pictures, opened.fonts, opened.header, dir / "no" / "x.vbf"),
                 std::runtime_error);
    EXPECT_TRUE(opened.fonts[1].replaced());
    EXPECT_EQ(Theme::ImageSectionBytes(opened.vbf).data(), sectionBefore);
    EXPECT_EQ(opened.fonts[0].stored, ByteView(fonts[0]));

    // The same objects are saved again after the failure, which works only if the failed attempt
    // left them usable.
    Theme::packVBF(opened.vbf, opened.pictures, opened.fonts, opened.header, dir / "saved.vbf");
    EXPECT_EQ(fontsOf(dir / "saved.vbf"), (std::vector<std::vector<uint8_t>>{fonts[0], replacement, fonts[2]}));
    // The view is taken after the save because the section now holds other bytes. A record still
    // pointing at the old ones would fail the range check below.
    const ByteView section(Theme::ImageSectionBytes(opened.vbf).data());
    for (const Theme::FontRecord &record : opened.fonts) {
        EXPECT_FALSE(record.replaced());
        EXPECT_TRUE(record.stored.begin() >= section.begin() && record.stored.end() <= section.end());
    }
    EXPECT_EQ(opened.fonts[1].stored, ByteView(replacement));
    // The test never calls inspectStoredFonts, so the save itself has to leave the new font's
    // names in storedInspection.
    EXPECT_EQ(Theme::fontLabel(opened.fonts[1].storedInspection), "Speedo Condensed");

    // A record past the section's fonts cannot be written: nothing is.
    opened.fonts.push_back(opened.fonts[0]);
    // The section has items 0 to 2, so index 3 is the first one with nothing to replace.
    opened.fonts.back().index = 3;
    opened.fonts.back().replacement = std::make_shared<Theme::LoadedFont>(Theme::LoadedFont{replacement, {}});
    EXPECT_EQ(testsupport::errorOf(
                  [&] { Theme::packVBF(opened.vbf, opened.pictures, opened.fonts, opened.header, dir / "extra.vbf"); }),
              "Font 3 is not a font item of the image section");
    // The index has to be checked before the output is created, or a partial file would remain.
    EXPECT_FALSE(std::filesystem::exists(dir / "extra.vbf"));
}

TEST_F(ThemeFonts, ExportWritesEveryFontByteForByteAndNoLink)
{
    Theme::OpenedTheme opened = Theme::openTheme(theme);
    const std::vector<uint8_t> replacement = namedFont("Speedo", "Condensed");
    // The facts stay empty because the export needs only the bytes.
    opened.fonts[0].replacement = std::make_shared<Theme::LoadedFont>(Theme::LoadedFont{replacement, {}});

    // Neither "new" nor "fonts" exists yet, so the export has to create both levels. Files are
    // named by item index and end in .ttf, even for the junk and the CFF font.
    const std::filesystem::path folder = dir / "new" / "fonts";
    Theme::FontExportSummary summary = Theme::exportAllFonts(opened.fonts, folder);
    EXPECT_EQ(summary.written, 3);
    EXPECT_TRUE(summary.failures.empty());
    EXPECT_EQ(readFile(folder / "0.ttf"), replacement);  // what the theme now holds
    EXPECT_EQ(readFile(folder / "1.ttf"), kJunk);
    EXPECT_EQ(readFile(folder / "2.ttf"), fonts[2]);
    EXPECT_EQ(Theme::fontExportFiles(opened.fonts, folder),
              (std::vector<std::filesystem::path>{folder / "0.ttf", folder / "1.ttf", folder / "2.ttf"}));

    // A link inside the folder is never written through, wherever it leads; the folder itself may be a link.
    const std::filesystem::path outside = writeFile(dir / "outside.txt", bytesFromText("keep"));
    // The exported file has to go first, since a symbolic link cannot be created over an existing
    // name.
    std::filesystem::remove(folder / "1.ttf");
    std::filesystem::create_symlink(outside, folder / "1.ttf");
    std::filesystem::create_directory_symlink(folder, dir / "linked");
    summary = Theme::exportAllFonts(opened.fonts, dir / "linked");
    // Fonts 0 and 2 overwrite their earlier files; the refusal of font 1 is recorded and does not
    // stop the run.
    EXPECT_EQ(summary.written, 2);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].index, 1);
    // The path appears twice because the file to write is itself the link.
    EXPECT_EQ(summary.failures[0].message, "Can't write file " + (dir / "linked" / "1.ttf").string() +
                                               " through the symbolic link " + (dir / "linked" / "1.ttf").string());
    EXPECT_EQ(readFile(outside), bytesFromText("keep"));

    const std::string error = testsupport::errorOf([&] { Theme::writeFontFile(kJunk, dir / "no" / "x.ttf"); });
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the system's reason open. Unlike the export of all fonts, writing a single file
    // does not create its folder.
    EXPECT_EQ(error.rfind("Can't write file " + (dir / "no" / "x.ttf").string() + ": ", 0), 0u) << error;
}

TEST(FontDiff, NamesTheFontsThatDiffer)
{
    const std::vector<uint8_t> dial = namedFont("Dial", "Regular"), digits = namedFont("Digits", "Bold"),
                               dialAgain = namedFont("Dial", "Regular", true);
    // The items are views of the caller's vectors, so those must outlive the comparison and its
    // use.
    auto refs = [](const std::vector<const std::vector<uint8_t> *> &items) {
        std::vector<ImageSectionView::ItemRef> out;
        for (const auto *item : items)
            out.push_back({0, 0, 0, ByteView(*item)});
        return out;
    };
    // Fonts are paired by position, not searched for: 0 and 3 are equal, 1 goes from dial to
    // digits, 2 from junk to dialAgain, and 4 exists only on the right. It counts as added
    // although the same bytes also stand at 0.
    const Theme::FontsDiff diff =
        Theme::compareFonts(refs({&dial, &dial, &kJunk, &digits}), refs({&dial, &digits, &dialAgain, &digits, &dial}));
    EXPECT_EQ(diff.changed, (std::vector<int>{1, 2}));
    EXPECT_EQ(diff.added, std::vector<int>{4});
    EXPECT_TRUE(diff.removed.empty());
    EXPECT_EQ(diff.inA.count(0) + diff.inB.count(0) + diff.inA.count(3), 0u);  // the same fonts are not inspected
    EXPECT_EQ(Theme::fontChangeLabel(diff, 1), "(Dial Regular -> Digits Bold)");
    EXPECT_EQ(Theme::fontChangeLabel(diff, 2), "(not a font -> Dial Regular)");
    EXPECT_EQ(Theme::fontChangeLabel(diff, 4), "(Dial Regular)");
    EXPECT_EQ(Theme::fontChangeLabel(diff, 0), "");

    const Theme::FontsDiff same = Theme::compareFonts(refs({&dial}), refs({&dialAgain}));
    EXPECT_EQ(Theme::fontChangeLabel(same, 0), "(Dial Regular)");  // other bytes, same names
    const Theme::FontsDiff removed = Theme::compareFonts(refs({&dial, &digits}), refs({&dial}));
    EXPECT_EQ(removed.removed, std::vector<int>{1});
    EXPECT_EQ(Theme::fontChangeLabel(removed, 1), "(Digits Bold)");

    // Facts that are present but hold no names mean a font that parsed, so the label differs from
    // that of an unreadable item. With a style alone there is no leading space.
    Theme::FontInspection unnamed;
    unnamed.facts = Theme::FontFacts{};
    EXPECT_EQ(Theme::fontLabel(unnamed), "unnamed font");
    unnamed.facts->style = "Bold";
    EXPECT_EQ(Theme::fontLabel(unnamed), "Bold");
}

TEST(SampleThemeFonts, AreTheDebianFontsByteForByte)
{
    ImageSection section;
    section.Parse(Theme::makeSampleImageSection({0, 7, 1}));
    ASSERT_EQ(section.ttfSections.size(), 7u);
    const std::vector<std::string> &files = Theme::sampleFontFiles();
    // Fonts take the files in turn and start over at the end of the list: with three files, item 4
    // would be file 1.
    for (size_t i = 0; i < section.ttfSections.size(); ++i)
        EXPECT_EQ(section.ttfSections[i].data,
                  readFile(std::filesystem::path(Theme::kSampleFontFolder) / files[i % files.size()]))
            << i;
    EXPECT_EQ(Theme::fontLabel(Theme::inspectFont(section.ttfSections[0].data)), "DejaVu Sans Book");
    EXPECT_EQ(Theme::fontLabel(Theme::inspectFont(section.ttfSections[1].data)), "DejaVu Serif Bold");

    TempDir dir;
    Theme::SampleOptions options{5, 1, 1};
    // The folder is missing, so reading the first font fails, and this must happen before the
    // theme file is created.
    options.fontFolder = dir / "none";
    EXPECT_EQ(testsupport::errorOf([&] { Theme::writeSampleTheme(dir / "s.vbf", options); }),
              "Sample theme: can't read the font " + (dir / "none" / "DejaVuSans.ttf").string() +
                  " (Debian package fonts-dejavu-core)");
    EXPECT_FALSE(std::filesystem::exists(dir / "s.vbf"));
}
