/*
 * Checks the writing side of ImageSection: sections filled in memory are saved with SaveToVector
 * or SaveToFile, and the bytes are compared with a hand-made blob, inspected at known offsets, or
 * parsed again. The writer chooses each item's address itself, places the data behind the tables
 * and puts address and size into the descriptor's name. ReplaceItem is checked here as well, since
 * it edits the items that a later save writes.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Neighbouring fields get different values and each seed gives a different record, so swapped
// fields or records show up. Seed 1 gives 1, 2, 3, 4, then 4 to 10, and 0xF1 in the last byte.
ImageSection::HeaderRecord record(uint32_t seed)
{
    return {seed, seed + 1, seed + 2, seed + 3, 4, 5, 6, 7, 8, 9, 10, static_cast<uint8_t>(0xF0 + seed)};
}

// The zero defaults suit fonts: their descriptor stores no size or type, so a font parsed into a
// fresh section has zeros there and compares equal.
ImageSection::Item item(ImageSection::enResType kind, const std::string &data, uint32_t width = 0, uint32_t height = 0,
                        uint8_t type = 0)
{
    return {kind, width, height, type, bytesFromText(data)};
}

// Reads up to the first NUL, so `offset` must be the start of a name field whose name is shorter
// than the field.
std::string nameAt(const std::vector<uint8_t> &blob, size_t offset)
{
    return std::string(reinterpret_cast<const char *>(blob.data() + offset));
}

// The tables end at 112 = 0x70, where the picture starts. Its 5 bytes are padded to 120 = 0x78,
// where the font starts. The name still gives the true size 5; the padding is not counted.
TEST(ImageSectionSave, ExactLayoutOfOneRecordOnePictureAndOneFont)
{
    ImageSection section;
    section.unknownInt = 0x11223344;
    section.header = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    section.imageSections = {item(ImageSection::ZIP, "PIC!!", 640, 480, 7)};
    section.ttfSections = {item(ImageSection::TTF, "FONTFILE")};

    const std::vector<uint8_t> expected = BlobBuilder()
                                              .u32(1)
                                              .record(1, 2, 3, 4, {5, 6, 7, 8, 9, 10, 11, 12})
                                              .u32(1)
                                              .imageDescriptor(640, 480, 7, "~mem/0x02400070-         5.zip")
                                              .u32(1)
                                              .fontDescriptor("~mem/0x02400078-         8.ttf")
                                              .u32(0x11223344)
                                              .bytes("PIC!!")
                                              .bytes(std::string(3, '\0'))
                                              .bytes("FONTFILE")
                                              .blob();
    ASSERT_EQ(expected.size(), 128u);  // 16 + 24 + 40 + 32 table bytes, 8 + 8 data: guards the layout constants

    std::vector<uint8_t> out(300, 0xEE);  // a longer previous blob must not survive
    EXPECT_EQ(section.SaveToVector(out), 0);
    EXPECT_EQ(out, expected);
}

TEST(ImageSectionSave, EmptySectionIsSixteenBytes)
{
    ImageSection section;
    section.unknownInt = 5;
    std::vector<uint8_t> out;
    section.SaveToVector(out);
    EXPECT_EQ(out, BlobBuilder().u32(0).u32(0).u32(0).u32(5).blob());
}

// The tables end at 168. The first item ends at 173 and the next starts at 176 = 0xB0. The empty
// item gets that address too but uses no bytes, so the third item shares it, ends at 177 and
// pushes the font to 180 = 0xB4.
TEST(ImageSectionSave, ItemsStartOnMultiplesOfFourAndEmptyItemsTakeNoRoom)
{
    ImageSection section;
    section.imageSections = {item(ImageSection::ZIP, "12345"), item(ImageSection::ZIP, ""),
                             item(ImageSection::ZIP, "1")};
    section.ttfSections = {item(ImageSection::TTF, "1234")};
    std::vector<uint8_t> out;
    section.SaveToVector(out);

    using namespace SectionFormat;
    // Descriptors start behind the count of their list: the images at 8, after the record count
    // and the image count, and the fonts at 8 + 3 * 40 + 4 = 132.
    const size_t images = 2 * kCountSize, fonts = images + 3 * kImageDescriptorSize + kCountSize;
    const uint64_t dataStart = tableSize(0, 3, 1);  // 168 = 0xA8
    EXPECT_EQ(nameAt(out, images + kImageNameOffset), "~mem/0x024000A8-         5.zip");
    EXPECT_EQ(nameAt(out, images + kImageDescriptorSize + kImageNameOffset), "~mem/0x024000B0-         0.zip");
    EXPECT_EQ(nameAt(out, images + 2 * kImageDescriptorSize + kImageNameOffset), "~mem/0x024000B0-         1.zip");
    EXPECT_EQ(nameAt(out, fonts), "~mem/0x024000B4-         4.ttf");
    EXPECT_EQ(out.size(), dataStart + 8 + 0 + 4 + 4);
}

// The round trip can be exact because each item's kind matches its list and the fonts leave width,
// height and type at zero; a descriptor has no room for anything else.
TEST(ImageSectionSave, ParseOfSavedSectionGivesItBack)
{
    ImageSection section;
    section.unknownInt = 0xFFFFFFFF;
    section.header = {record(1), record(2), record(3)};
    // Lengths 0, 1, 4, 5 and 10 cover empty items, exact multiples of four and items that need
    // padding. The width follows the length, so the items also differ in their descriptors.
    for (const std::string data : {"", "a", "abcd", "abcde", "0123456789"})
        section.imageSections.push_back(item(ImageSection::ZIP, data, 100 + data.size(), 7, 14));
    section.ttfSections = {item(ImageSection::TTF, "ttf-one"), item(ImageSection::TTF, "")};

    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    ImageSection parsed;
    parsed.Parse(blob);
    EXPECT_TRUE(sameSection(parsed, section));

    // Saving the parsed section must give the same bytes again, which also compares the names and
    // the padding that sameSection cannot see.
    std::vector<uint8_t> again;
    parsed.SaveToVector(again);
    EXPECT_EQ(again, blob);
}

TEST(ImageSectionSave, DescriptorFormFollowsTheListNotTheKind)
{
    // After a folder import the image list may hold a font-kind item and the other way round.
    ImageSection section;
    section.imageSections = {item(ImageSection::TTF, "pic", 3, 4, 7), item(ImageSection::ZIP, "pic2", 1, 2, 4)};
    section.ttfSections = {item(ImageSection::ZIP, "font", 5, 6, 14)};
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    // 128 table bytes, for two image descriptors and one font descriptor, then "pic" padded to 4,
    // "pic2" and "font".
    EXPECT_EQ(blob.size(), SectionFormat::tableSize(0, 2, 1) + 4 + 4 + 4);

    ImageSection parsed;
    parsed.Parse(blob);
    ASSERT_EQ(parsed.imageSections.size(), 2u);
    // The kind is not stored on its own. Parsing takes it from the list, so the item saved as TTF
    // returns as ZIP with its other fields intact.
    EXPECT_TRUE(sameItem(parsed.imageSections[0], item(ImageSection::ZIP, "pic", 3, 4, 7)));
    EXPECT_TRUE(sameItem(parsed.imageSections[1], item(ImageSection::ZIP, "pic2", 1, 2, 4)));
    ASSERT_EQ(parsed.ttfSections.size(), 1u);
    // The 5, 6 and 14 are lost, because a font descriptor has no place for them.
    EXPECT_TRUE(sameItem(parsed.ttfSections[0], item(ImageSection::TTF, "font")));
}

// Replacing an image sets its data, width, height and type; replacing a font sets the data and
// ignores the other three arguments.
TEST(ImageSectionReplaceItem, ChangesOnlyWhatItsKindAllows)
{
    ImageSection section;
    section.imageSections = {item(ImageSection::ZIP, "old", 1, 2, 4)};
    section.ttfSections = {item(ImageSection::TTF, "old", 3, 4, 5)};
    const std::vector<uint8_t> data = bytesFromText("new");

    EXPECT_EQ(section.ReplaceItem(ImageSection::ZIP, 0, data, 10, 20, 14), 0);
    EXPECT_TRUE(sameItem(section.imageSections[0], item(ImageSection::ZIP, "new", 10, 20, 14)));
    EXPECT_EQ(section.ReplaceItem(ImageSection::TTF, 0, data, 10, 20, 14), 0);
    EXPECT_TRUE(sameItem(section.ttfSections[0], item(ImageSection::TTF, "new", 3, 4, 5)));

    const ImageSection before = section;
    // An unknown kind returns 0 although nothing is replaced, unlike an index out of range, which
    // returns -1. Callers cannot take 0 as proof of a change.
    EXPECT_EQ(section.ReplaceItem(static_cast<ImageSection::enResType>(2), 0, bytesFromText("x"), 1, 1, 1), 0);
    EXPECT_EQ(section.ReplaceItem(ImageSection::ZIP, 1, bytesFromText("x"), 1, 1, 1), -1);
    EXPECT_EQ(section.ReplaceItem(ImageSection::TTF, 1, bytesFromText("x"), 1, 1, 1), -1);
    EXPECT_TRUE(sameSection(section, before));
}

TEST(ImageSectionSave, SaveToFileWritesTheSameBytes)
{
    TempDir dir;
    ImageSection section;
    section.header = {record(9)};
    section.imageSections = {item(ImageSection::ZIP, "abcdef", 1, 1, 4)};
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);

    EXPECT_EQ(section.SaveToFile(dir / "out.bin"), 0);
    EXPECT_EQ(testsupport::readFile(dir / "out.bin"), blob);
    // The parent folder is not created on demand: a path into a missing one throws, and the text
    // names that path.
    const std::string bad = (dir / "no-folder" / "out.bin").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.SaveToFile(bad); }), "file " + bad + " can't be created");
}

}  // namespace
