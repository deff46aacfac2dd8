// The theme comparison on small themes built in memory: one edit of a second theme per kind of difference.

#include "ThemeDiff.h"
#include "Crc16.h"
#include "PictureArchive.h"
#include "ThemeTestSupport.h"
#include "ThemeUnpack.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ThemeTest;

namespace {

using Theme::DiffSide;
using Theme::SectionStatus;

// Pictures here are kSide wide and kSide - 1 high, so swapping the sides gives another size with
// the same number of pixels. PictureChangesByKind also edits pixel 29, so kSide * (kSide - 1) must
// be at least 30, which means a kSide of 6 or more.
constexpr uint32_t kSide = kPartSide;

// The comparison of the unedited theme (A) with an edited one (B).
Theme::ThemeDiff diffAfter(const std::function<void(ThemeParts &)> &edit, const Theme::ProgressFn &progress = {})
{
    // The edit runs on its own set of parts and before build(), so A keeps the default parts and
    // the checksums stored in B fit the edited data. Both files are destroyed on return while the
    // callers go on reading names, lines and checksums, so the returned diff has to own what it
    // reports.
    ThemeParts partsB;
    edit(partsB);
    VbfFile a, b;
    build(a, ThemeParts());
    build(b, partsB);
    return Theme::compareThemes(a, b, progress);
}

// Replaces the first occurrence alone, so `from` must be long enough to hit the intended place.
void replaceText(std::string &text, const std::string &from, const std::string &to)
{
    // A fatal assertion needs a function returning void and leaves only this function. When `from`
    // is not found, the failure is recorded, the text stays as it was and the calling test goes on
    // with an unedited header.
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The error of comparing `b` against `a`, or nothing when the comparison succeeds.
std::optional<Theme::ThemeDiffError> compareError(const VbfFile &a, const VbfFile &b)
{
    try {
        Theme::compareThemes(a, b);
    } catch (const Theme::ThemeDiffError &e) {
        // The error is copied into the optional, so side, picture index, name and text can be read
        // after the handler has ended. An exception of another type is not caught here and fails
        // the test that called.
        return e;
    }
    return std::nullopt;
}

// Builds both files from their parts and hands them to the overload above. Tests that must damage
// a file after it is built call that overload directly.
std::optional<Theme::ThemeDiffError> compareError(const ThemeParts &partsA, const ThemeParts &partsB)
{
    VbfFile a, b;
    build(a, partsA);
    build(b, partsB);
    return compareError(a, b);
}

// what() of decodePicture's error for `archive`.
std::string decodeError(const std::vector<uint8_t> &archive)
{
    // Taking the expected text from the decoder itself keeps the comparison's tests free of its
    // wording; they check that the message is passed on unchanged, whatever the index of the
    // picture.
    return testsupport::errorOf<std::runtime_error>([&] { Theme::decodePicture(archive, 0); });
}

// Whether nothing but `part` differs; the other parts must stay empty.
void expectOnly(const Theme::ThemeDiff &diff, const std::string &part)
{
    // Each line expects a part to be unchanged exactly when it is not the named one. With "fonts",
    // for example, fonts.same() must be false and the other five checks must find no difference. A
    // misspelt name cannot pass, because then the part that did change is expected to be the same.
    EXPECT_EQ(diff.header.same(), part != "header");
    EXPECT_EQ(diff.sections.empty(), part != "sections");
    EXPECT_EQ(diff.objects.same(), part != "objects");
    EXPECT_EQ(diff.pictures.same(), part != "pictures");
    EXPECT_EQ(diff.fonts.same(), part != "fonts");
    EXPECT_EQ(diff.unknownIntSame(), part != "unknownInt");
    EXPECT_FALSE(diff.same());
}

}  // namespace

TEST(ThemeDiff, EqualThemesAreTheSameAndEveryPictureIndexIsReported)
{
    // The callback appends without a lock, so the test relies on reports arriving one at a time
    // and in index order. With three pictures `current` runs from 0 to 2; a closing 3/3 is not
    // expected.
    std::vector<std::string> calls;
    const auto diff =
        diffAfter([](ThemeParts &) {},
                  [&](const Theme::ProgressReport &report) {
                      calls.push_back(std::to_string(report.current) + "/" + std::to_string(report.total));
                  });
    EXPECT_TRUE(diff.same());
    EXPECT_EQ(diff.pictures.countA, 3);
    EXPECT_EQ(diff.pictures.countB, 3);
    EXPECT_EQ(diff.pictures.reencoded, 0);
    EXPECT_EQ(diff.objects.countA, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"0/3", "1/3", "2/3"}));
}

TEST(ThemeDiff, HeaderLinesLeaveOutTheChecksumValueAndTheByteCountComment)
{
    const struct {
        const char *what;
        const char *from;
        const char *to;
        std::vector<Theme::HeaderLineDiff> expected;
    } cases[] = {
        {"a comment line", "// theme", "// modded", {{2, "    // theme", "    // modded"}}},
        {"checksum value and byte count", "0x00000000;\n    // Bytes:    0", "0x1234ABCD;\n    // Bytes:    99", {}},
        {"checksum entry beside its value",
         "file_checksum = 0x",
         "file_checksum  = 0x",
         {{3, "    file_checksum = 0x00000000;", "    file_checksum  = 0x00000000;"}}},
        {"text in front of the byte-count comment",
         "    // Bytes",
         "  // Bytes",
         {{4, "    // Bytes:    0", "  // Bytes:    0"}}},
        {"a line more", "\n}", "\n    // more\n}", {{5, "}", "    // more"}, {6, std::nullopt, "}"}}},
        {"a line less",
         "    // theme\n",
         "",
         {{2, "    // theme", "    file_checksum = 0x00000000;"},
          {3, "    file_checksum = 0x00000000;", "    // Bytes:    0"},
          {4, "    // Bytes:    0", "}"},
          {5, "}", std::nullopt}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The checksum case replaces text across a line break, so a single edit changes both the
        // checksum value and the byte count; neither may show up as a difference.
        const auto diff = diffAfter([&](ThemeParts &parts) { replaceText(parts.header, c.from, c.to); });
        ASSERT_EQ(diff.header.lines.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(diff.header.lines[i].line, c.expected[i].line);
            EXPECT_EQ(diff.header.lines[i].a, c.expected[i].a);
            EXPECT_EQ(diff.header.lines[i].b, c.expected[i].b);
        }
        // With no expected lines the whole comparison must come out the same, not just the header
        // part.
        if (!c.expected.empty())
            expectOnly(diff, "header");
        else
            EXPECT_TRUE(diff.same());
    }
}

TEST(ThemeDiff, SectionsMatchByAddressAndLeaveTheImageSectionOut)
{
    // The default parts hold the bytes 1, 2, 3 at 0x1000 and 4, 5 at 0x3000. These are the
    // checksums before and after the "data" edit, and that of the section at 0x3000, which the
    // cases below remove or move.
    const uint16_t crcA = crc16Ccitt({1, 2, 3});
    const uint16_t crcB = crc16Ccitt({1, 2, 9});
    const uint16_t crcLast = crc16Ccitt({4, 5});
    const struct {
        const char *what;
        std::function<void(ThemeParts &)> edit;
        std::vector<Theme::SectionDiff> expected;
    } cases[] = {
        {"data",
         [](ThemeParts &p) { p.sections[0].second[2] = 9; },
         {{0x1000, SectionStatus::Changed, 3, 3, crcA, crcB}}},
        {"length",
         [](ThemeParts &p) { p.sections[1].second.push_back(6); },
         {{0x3000, SectionStatus::Changed, 2, 3, crcLast, crc16Ccitt({4, 5, 6})}}},
        {"added",
         [](ThemeParts &p) {
             // An empty section still counts as present: its length in B is 0, while A, which has
             // no such section, gets nullopt. The checksum over no bytes is 0xFFFF.
             p.sections.push_back({0x4000, {}});
         },
         {{0x4000, SectionStatus::Added, std::nullopt, 0, std::nullopt, 0xFFFF}}},
        {"removed",
         [](ThemeParts &p) { p.sections.pop_back(); },
         {{0x3000, SectionStatus::Removed, 2, std::nullopt, crcLast, std::nullopt}}},
        {"moved",
         [](ThemeParts &p) { p.sections[1].first = 0x0800; },
         {{0x0800, SectionStatus::Added, std::nullopt, 2, std::nullopt, crcLast},
          {0x3000, SectionStatus::Removed, 2, std::nullopt, crcLast, std::nullopt}}},
        {"a second section at one address",
         [](ThemeParts &p) {
             // Sections sharing an address pair up in order: the first one at 0x1000 matches A's
             // and is not reported, and the extra one is listed as added, not as a change.
             p.sections.push_back({0x1000, {7}});
         },
         {{0x1000, SectionStatus::Added, std::nullopt, 1, std::nullopt, crc16Ccitt({7})}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto diff = diffAfter(c.edit);
        // The order of the entries is checked too, and it is by address. In the "moved" case the
        // same two bytes appear as added at 0x0800 and then as removed at 0x3000, since a move is
        // not recognised as such.
        ASSERT_EQ(diff.sections.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const auto &got = diff.sections[i];
            EXPECT_EQ(got.address, c.expected[i].address);
            EXPECT_EQ(got.status, c.expected[i].status);
            EXPECT_EQ(got.lengthA, c.expected[i].lengthA);
            EXPECT_EQ(got.lengthB, c.expected[i].lengthB);
            EXPECT_EQ(got.crcA, c.expected[i].crcA);
            EXPECT_EQ(got.crcB, c.expected[i].crcB);
        }
        expectOnly(diff, "sections");
    }
}

TEST(ThemeDiff, SectionWithTheSameDataAndAnotherStoredChecksumDiffers)
{
    ThemeParts parts;
    VbfFile a, b;
    build(a, parts);
    build(b, parts);
    // Changed after build(), because build() would store the checksum that fits the data. The diff
    // must report the stored value, not one computed from the bytes, which are equal on both
    // sides.
    b.sections[0]->crc16 ^= 1;
    const auto diff = Theme::compareThemes(a, b);
    ASSERT_EQ(diff.sections.size(), 1u);
    EXPECT_EQ(diff.sections[0].crcB, uint16_t(a.sections[0]->crc16 ^ 1));
}

TEST(ThemeDiff, ObjectsByRowAndFieldUnderTheirCsvNames)
{
    // The edits are deliberately out of order: row 0 is changed last but expected first, as
    // changes are listed by row and then by column. Columns count from 0 in the order of the
    // record's fields, so X is 2 and Reserved is 11.
    auto diff = diffAfter([](ThemeParts &p) {
        p.image.header[1].x = 104;
        p.image.header[1].zIndex = 9;
        p.image.header[1].reserved = 3;
        p.image.header[0].palette = 2;
    });
    ASSERT_EQ(diff.objects.changed.size(), 4u);
    const struct {
        int row;
        const char *field;
        int column;
        uint32_t a, b;
    } expected[] = {{0, "Palette", 10, 0, 2}, {1, "X", 2, 5, 104}, {1, "Z-index", 5, 1, 9}, {1, "Reserved", 11, 0, 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(diff.objects.changed[i].row, expected[i].row);
        EXPECT_EQ(diff.objects.changed[i].field, expected[i].field);
        EXPECT_EQ(diff.objects.changed[i].column, expected[i].column);
        EXPECT_EQ(diff.objects.changed[i].a, expected[i].a);
        EXPECT_EQ(diff.objects.changed[i].b, expected[i].b);
    }
    // Four changed fields lie in two rows, and rows are what this counts.
    EXPECT_EQ(diff.objects.changedRows(), 2);
    expectOnly(diff, "objects");

    diff = diffAfter([](ThemeParts &p) { p.image.header.push_back({}); });
    EXPECT_EQ(diff.objects.added, std::vector<int>{2});
    EXPECT_EQ(diff.objects.countB, 3);
    EXPECT_TRUE(diff.objects.changed.empty());

    // Rows are matched by position. With the first of two erased, B's row 0 is A's old row 1 and
    // compares as changed, while the row reported as removed is 1, the one past B's end.
    diff = diffAfter([](ThemeParts &p) { p.image.header.erase(p.image.header.begin()); });
    EXPECT_EQ(diff.objects.removed, std::vector<int>{1});
    EXPECT_EQ(diff.objects.changedRows(), 1);  // the second row moved up into the first
}

TEST(ThemeDiff, PictureChangesByKind)
{
    const std::vector<uint8_t> colours = rgbaPattern(kSide, kSide - 1, 3);
    // Flipping one bit of the green byte is sure to change a pixel, whatever its colour was. One
    // byte in each of three pixels gives a count of 3.
    std::vector<uint8_t> threePixels = colours;
    for (size_t pixel : {0, 7, 29})
        threePixels[pixel * 4 + 1] ^= 0x40;
    // The flags are independent of each other. A new size also counts as changed pixels but leaves
    // `differing` empty, as pixels of different shapes are not counted one by one; a new type with
    // the same decoded colours changes no pixels.
    const struct {
        const char *what;
        std::function<void(ThemeParts &)> edit;
        bool name, type, size, pixels;
        std::optional<uint64_t> differing;
        std::string nameB;
    } cases[] = {
        {"pixels",
         [&](ThemeParts &p) {
             p.image.imageSections[2] = pictureItem("colour.eif", 14, kSide, kSide - 1, threePixels);
         },
         false, false, false, true, 3, "colour.eif"},
        {"size",
         [&](ThemeParts &p) { p.image.imageSections[2] = pictureItem("colour.eif", 14, kSide - 1, kSide, colours); },
         false, false, true, true, std::nullopt, "colour.eif"},
        {"type",
         [&](ThemeParts &p) { p.image.imageSections[2] = pictureItem("colour.eif", 7, kSide, kSide - 1, colours); },
         false, true, false, false, std::nullopt, "colour.eif"},
        {"name",
         [&](ThemeParts &p) { p.image.imageSections[2] = pictureItem("other.eif", 14, kSide, kSide - 1, colours); },
         true, false, false, false, std::nullopt, "other.eif"},
        {"name and pixels",
         [&](ThemeParts &p) { p.image.imageSections[2] = pictureItem("other.eif", 14, kSide, kSide - 1, threePixels); },
         true, false, false, true, 3, "other.eif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto diff = diffAfter(c.edit);
        ASSERT_EQ(diff.pictures.changed.size(), 1u);
        const Theme::PictureChange &change = diff.pictures.changed[0];
        EXPECT_EQ(change.index, 2);
        EXPECT_EQ(change.nameA, "colour.eif");
        EXPECT_EQ(change.nameB, c.nameB);
        EXPECT_EQ(change.nameChanged, c.name);
        EXPECT_EQ(change.typeChanged, c.type);
        EXPECT_EQ(change.sizeChanged, c.size);
        EXPECT_EQ(change.pixelsChanged, c.pixels);
        EXPECT_EQ(change.pixelsDiffering, c.differing);
        EXPECT_EQ(diff.pictures.reencoded, 0);
        expectOnly(diff, "pictures");
    }
}

TEST(ThemeDiff, ReencodedPictureIsCountedButNoChange)
{
    const auto diff = diffAfter([](ThemeParts &p) {
        // Name, type, size and pixels equal those of the default picture; the last argument alone
        // makes the archive's bytes differ. The picture has to be decoded to find that out, and it
        // then adds to the count without making the themes differ.
        p.image.imageSections[1] =
            pictureItem("needles/a.eif", 7, kSide, kSide - 1, rgbaPattern(kSide, kSide - 1, 2), 1600000000);
    });
    EXPECT_TRUE(diff.same());
    EXPECT_EQ(diff.pictures.reencoded, 1);
    EXPECT_TRUE(diff.pictures.changed.empty());
}

TEST(ThemeDiff, PicturesPastTheShorterListAreAddedOrRemoved)
{
    auto diff = diffAfter(
        [](ThemeParts &p) { p.image.imageSections.push_back(pictureItem("new.eif", 4, 2, 2, rgbaPattern(2, 2, 9))); });
    ASSERT_EQ(diff.pictures.added.size(), 1u);
    EXPECT_EQ(diff.pictures.added[0].index, 3);
    EXPECT_EQ(diff.pictures.added[0].name, "new.eif");
    EXPECT_EQ(diff.pictures.countB, 4);
    expectOnly(diff, "pictures");

    // Shrinking the list from three pictures to one removes indexes 1 and 2, in that order.
    diff = diffAfter([](ThemeParts &p) { p.image.imageSections.resize(1); });
    ASSERT_EQ(diff.pictures.removed.size(), 2u);
    EXPECT_EQ(diff.pictures.removed[0].index, 1);
    EXPECT_EQ(diff.pictures.removed[1].name, "colour.eif");
    EXPECT_TRUE(diff.pictures.added.empty());
}

TEST(ThemeDiff, FontsByIndexAndBytes)
{
    auto diff = diffAfter([](ThemeParts &p) {
        // Changes the last byte and keeps the length, so a comparison by size alone would miss it.
        p.image.ttfSections[1].data.back() = 7;
        p.image.ttfSections.push_back(ThemeParts::font({1}));
    });
    EXPECT_EQ(diff.fonts.changed, std::vector<int>{1});
    EXPECT_EQ(diff.fonts.added, std::vector<int>{2});
    expectOnly(diff, "fonts");

    diff = diffAfter([](ThemeParts &p) { p.image.ttfSections.pop_back(); });
    EXPECT_EQ(diff.fonts.removed, std::vector<int>{1});
    EXPECT_TRUE(diff.fonts.changed.empty());
}

TEST(ThemeDiff, UnknownInt)
{
    const auto diff = diffAfter([](ThemeParts &p) { p.image.unknownInt = 8; });
    EXPECT_EQ(diff.unknownIntA, 7u);
    EXPECT_EQ(diff.unknownIntB, 8u);
    expectOnly(diff, "unknownInt");
}

TEST(ThemeDiff, PictureThatFailsToDecodeNamesItsSideAndItself)
{
    // The two broken texts differ, so in the "A first" case the archives at index 12 are not
    // identical, and the reported side can be told from the message as well.
    const std::vector<uint8_t> brokenA = zipOf(bytesFromText("EIF but not really"), "broken.eif");
    const std::vector<uint8_t> brokenB = zipOf(bytesFromText("EIF, not really either"), "broken.eif");
    // Many pictures, so that several threads run; the lowest index wins, A before B at one index.
    const struct {
        const char *what;
        size_t countA, countB;
        std::vector<int> brokenInA, brokenInB;
        DiffSide side;
        int index;
    } cases[] = {
        {"one in B", 48, 48, {}, {17}, DiffSide::B, 17},
        {"lowest index", 48, 48, {40}, {5, 33}, DiffSide::B, 5},
        {"A first", 48, 48, {12}, {12}, DiffSide::A, 12},
        {"a removed picture", 52, 48, {50}, {}, DiffSide::A, 50},
        {"an added picture", 48, 61, {}, {60}, DiffSide::B, 60},
    };
    // Both sides take their pictures from the front of this list, so equal indexes hold equal
    // archives until one is broken. Its 61 entries match the largest count in the cases; a case
    // with more would run past the end.
    std::vector<ImageSection::Item> many;
    for (int i = 0; i < 61; ++i)
        many.push_back(pictureItem("p" + std::to_string(i) + ".eif", 14, 3, 3, rgbaPattern(3, 3, uint32_t(i))));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ThemeParts partsA, partsB;
        partsA.image.imageSections.assign(many.begin(), many.begin() + std::ptrdiff_t(c.countA));
        partsB.image.imageSections.assign(many.begin(), many.begin() + std::ptrdiff_t(c.countB));
        for (int i : c.brokenInA)
            partsA.image.imageSections[size_t(i)].data = brokenA;
        for (int i : c.brokenInB)
            partsB.image.imageSections[size_t(i)].data = brokenB;
        const auto error = compareError(partsA, partsB);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->side, c.side);
        EXPECT_EQ(error->picture, c.index);
        // Only the archive bytes were replaced, so the name must come from the entry inside the
        // archive and not from the p<index>.eif the item was made with.
        EXPECT_EQ(error->pictureName, "broken.eif");
        EXPECT_EQ(error->what(), decodeError(c.side == DiffSide::A ? brokenA : brokenB));
    }
}

// Sameness needs no decode of an archive both files share, but a theme whose picture does not unpack is an error,
// also when the other file is broken alike.
TEST(ThemeDiff, IdenticalBrokenArchivesAreAnError)
{
    ThemeParts parts;
    parts.image.imageSections[1].data = zipOf(bytesFromText("not an EIF stream"), "broken.eif");
    VbfFile a, b;
    build(a, parts);
    build(b, parts);
    const auto error = compareError(a, b);
    ASSERT_TRUE(error);
    // Both sides fail at index 1, and A is named, as in the "A first" case above.
    EXPECT_EQ(error->side, DiffSide::A);
    EXPECT_EQ(error->picture, 1);
    EXPECT_EQ(error->pictureName, "broken.eif");
}

TEST(ThemeDiff, ImageSectionThatCannotBeReadNamesItsSide)
{
    VbfFile a, b;
    build(b, ThemeParts());
    // The single section holds three bytes and none is an image section, so reading fails before
    // any picture is reached. That is why the picture index is -1.
    fillVbf(a, {{1, 2, 3}});
    auto error = compareError(a, b);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->side, DiffSide::A);
    EXPECT_EQ(error->picture, -1);
    EXPECT_STREQ(error->what(), "Can't get image section");

    // Building into the file that was broken above must replace its contents; otherwise A would
    // still be the side reported below.
    build(a, ThemeParts());
    // Index 1 is where build() puts the image section. Its data is overwritten after the build, so
    // that the section is still found and fails while being parsed.
    b.sections[1]->data.assign({1, 0, 0, 0});  // one header record announced, none there
    error = compareError(a, b);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->side, DiffSide::B);
    EXPECT_EQ(error->picture, -1);
    EXPECT_NE(std::string(error->what()), "");
}
