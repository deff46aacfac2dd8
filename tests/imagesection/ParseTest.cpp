/*
 * Checks how a binary image section is read: copied into an ImageSection by Parse or ParseFile,
 * located in place by ImageSectionView, and fetched by name or index through GetItemData. Blobs
 * are put together by hand with BlobBuilder, so counts, names and data can disagree on purpose. An
 * item's name carries its address and size, as in ~mem/0x024000A0-6.zip: the address less
 * 0x02400000 is an offset from the first byte of the blob, and 6 is the length. Malformed blobs
 * are checked by exception type and exact text, and Parse and the view must give the same text for
 * them.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "ImageSectionView.h"
#include "LimitedChild.h"

namespace {

// One record, two pictures and one font; the data area holds the font first, then a gap, then the
// pictures in reverse order, and the names use three different spellings.
std::vector<uint8_t> mixedBlob()
{
    // The tables take 4 + 24 + 4 + 2 * 40 + 4 + 32 + 4 = 152 bytes, so the data starts at 0x98.
    // FONT lies there, the gap at 0x9C, "second" at 0xA0 and "first!!" at 0xA6, which are the
    // addresses in the names. A change to the number of records or descriptors moves the data, and
    // the names must then change with it.
    BlobBuilder b;
    b.u32(1).record(10, 20, 30, 40, {7, 2, 200, 1, 2, 3, 9, 0xAB});
    b.u32(2);
    b.imageDescriptor(64, 32, 14, "~mem/0x024000A6-         7.zip");
    b.imageDescriptor(8, 4, 4, "~mem/0x024000a0-6.zip");
    b.u32(1).fontDescriptor("~mem/0x2400098-0000000004.ttf");
    b.u32(0xDEADBEEF);
    // Guards the addresses written into the names above: they are right only while the data starts
    // at 152.
    EXPECT_EQ(b.size(), 152u);
    b.bytes("FONT").bytes("zzzz").bytes("second").bytes("first!!");
    return b.blob();
}

// Items come back in descriptor order, not data order: "first!!" is item 0 although its bytes are
// last in the blob. The names differ in hex case, in the padding of the size (blanks, none, zeros)
// and in the leading zero of the address, and all three spellings must resolve.
TEST(ImageSectionParse, ReadsItemsThroughTheirNamesWhateverTheOrderGapsAndSpelling)
{
    ImageSection section;
    section.Parse(mixedBlob());

    EXPECT_EQ(section.unknownInt, 0xDEADBEEFu);
    ASSERT_EQ(section.header.size(), 1u);
    const ImageSection::HeaderRecord &r = section.header[0];
    EXPECT_EQ(r.width, 10u);
    EXPECT_EQ(r.height, 20u);
    EXPECT_EQ(r.x, 30u);
    EXPECT_EQ(r.y, 40u);
    EXPECT_EQ(r.type, 7);
    EXPECT_EQ(r.zIndex, 2);
    EXPECT_EQ(r.intensity, 200);
    EXPECT_EQ(r.r, 1);
    EXPECT_EQ(r.g, 2);
    EXPECT_EQ(r.b, 3);
    EXPECT_EQ(r.palette, 9);
    EXPECT_EQ(r.reserved, 0xAB);

    ASSERT_EQ(section.imageSections.size(), 2u);
    EXPECT_TRUE(sameItem(section.imageSections[0], {ImageSection::ZIP, 64, 32, 14, bytesFromText("first!!")}));
    EXPECT_TRUE(sameItem(section.imageSections[1], {ImageSection::ZIP, 8, 4, 4, bytesFromText("second")}));
    ASSERT_EQ(section.ttfSections.size(), 1u);
    // A font descriptor holds just a name, so width, height and type stay zero in a section that
    // was fresh before the parse.
    EXPECT_TRUE(sameItem(section.ttfSections[0], {ImageSection::TTF, 0, 0, 0, bytesFromText("FONT")}));
}

// A section with no items still needs its three counts and the value after the font descriptors,
// 16 bytes in all.
TEST(ImageSectionParse, EmptySectionAndEmptyItem)
{
    ImageSection section;
    section.Parse(BlobBuilder().u32(0).u32(0).u32(0).u32(77).blob());
    EXPECT_EQ(section.unknownInt, 77u);
    EXPECT_TRUE(section.header.empty() && section.imageSections.empty() && section.ttfSections.empty());

    // A size field of blanks and "0" at the very end of the blob is an empty item, not an overrun.
    section.Parse(BlobBuilder().u32(0).u32(0).u32(1).fontDescriptor("~mem/0x02400030-         0.ttf").u32(0).blob());
    ASSERT_EQ(section.ttfSections.size(), 1u);
    EXPECT_TRUE(section.ttfSections[0].data.empty());
}

// Parse works on whatever the section held before. The lists are cut to the new counts, 3 to 2
// images and 2 to 1 fonts. The font that stays gets a new kind and new data, but keeps 9, 8 and 7
// because its descriptor has no such fields.
TEST(ImageSectionParse, SecondParseShrinksListsAndKeepsFontFieldsItDoesNotRead)
{
    ImageSection section;
    section.imageSections.assign(3, {ImageSection::ZIP, 1, 1, 1, bytesFromText("old")});
    section.ttfSections.assign(2, {ImageSection::ZIP, 9, 8, 7, bytesFromText("old")});
    section.Parse(mixedBlob());
    EXPECT_EQ(section.imageSections.size(), 2u);
    ASSERT_EQ(section.ttfSections.size(), 1u);
    EXPECT_TRUE(sameItem(section.ttfSections[0], {ImageSection::TTF, 9, 8, 7, bytesFromText("FONT")}));
}

// One malformed blob: `fault` labels a failed expectation, and `message` is the expected error
// text without the prefix that the cases share.
struct BadBlob {
    const char *fault;
    std::vector<uint8_t> blob;
    std::string message;
};

// The cases up to the missing last value follow the order in which the blob is read, each ending
// it before the next part is complete; the last two have complete tables but a bad item name.
TEST(ImageSectionParse, RejectsBlobsThatDoNotHoldWhatTheyClaim)
{
    const std::string prefix = "Parse image section error. ";
    // With one font and nothing else the tables take 48 bytes, so 0x02400030 is the first data
    // byte. The name claims 5 bytes where the case that uses it supplies 4, so the item ends at 53
    // in a blob of 52.
    const std::string font5 = "~mem/0x02400030-         5.ttf";
    const std::vector<BadBlob> cases = {
        {"empty blob", {}, "blob too short for the header record count"},
        {"record count beyond the blob", BlobBuilder().u32(812).u32(0).u32(0).u32(0).blob(),
         "blob too short for 812 header records"},
        {"record count whose size overflows 32 bits", BlobBuilder().u32(0xFFFFFFFF).blob(),
         "blob too short for 4294967295 header records"},
        {"no image count", BlobBuilder().u32(0).blob(), "blob too short for the image item count"},
        {"image count beyond the blob", BlobBuilder().u32(0).u32(3).u32(0).u32(0).blob(),
         "blob too short for 3 image descriptors"},
        {"no font count", BlobBuilder().u32(0).u32(0).blob(), "blob too short for the font item count"},
        {"font count beyond the blob", BlobBuilder().u32(0).u32(0).u32(2).u32(0).blob(),
         "blob too short for 2 font descriptors"},
        {"no value after the descriptors", BlobBuilder().u32(0).u32(0).u32(0).blob(),
         "blob too short for the value after the font descriptors"},
        {"item runs past the end", BlobBuilder().u32(0).u32(0).u32(1).fontDescriptor(font5).u32(0).bytes("1234").blob(),
         "item " + font5 + " lies outside the section"},
        {"address below the base",
         BlobBuilder().u32(0).u32(0).u32(1).fontDescriptor("~mem/0x023FFFFF-         1.ttf").u32(0).bytes("12").blob(),
         "item ~mem/0x023FFFFF-         1.ttf has an address below the item address base"},
    };
    // Each blob goes through both readers, and each must refuse it with the same text. A new
    // section per case keeps one failed parse from influencing the next.
    for (const BadBlob &c : cases) {
        ImageSection section;
        EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Parse(c.blob); }), prefix + c.message) << c.fault;
        EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSectionView view(c.blob); }), prefix + c.message) << c.fault;
    }
}

// The view finds what the parse copies, in place: every item's bytes lie inside the blob itself.
TEST(ImageSectionView, LocatesWhatParseCopiesWithoutCopying)
{
    // The view points into this vector instead of owning bytes, so the blob must be a named object
    // that outlives it; a temporary would leave the view dangling.
    const std::vector<uint8_t> blob = mixedBlob();
    ImageSection section;
    section.Parse(blob);
    const ImageSectionView view(blob);
    EXPECT_EQ(view.unknownInt(), section.unknownInt);
    ASSERT_EQ(view.header().size(), 1u);
    EXPECT_EQ(std::memcmp(view.header().data(), section.header.data(), sizeof(ImageSection::HeaderRecord)), 0);
    // Compares addresses, not contents: a view that had made its own copy would hold equal bytes
    // and still fail here.
    const auto inBlob = [&](ByteView bytes) {
        return bytes.data() >= blob.data() && bytes.data() + bytes.size() <= blob.data() + blob.size();
    };
    ASSERT_EQ(view.images().size(), section.imageSections.size());
    for (size_t i = 0; i < view.images().size(); ++i) {
        const ImageSectionView::ItemRef &item = view.images()[i];
        EXPECT_TRUE(sameItem({ImageSection::ZIP, item.width, item.height, item.type, item.bytes.toVector()},
                             section.imageSections[i]));
        EXPECT_TRUE(inBlob(item.bytes));
    }
    ASSERT_EQ(view.fonts().size(), 1u);
    EXPECT_EQ(view.fonts()[0].bytes.toVector(), section.ttfSections[0].data);
    EXPECT_TRUE(inBlob(view.fonts()[0].bytes));
    // The lookup by name needs no view object, and it accepts the lower-case, unpadded spelling.
    EXPECT_EQ(ImageSectionView::itemBytes(blob, "~mem/0x024000a0-6.zip").toVector(), bytesFromText("second"));
}

TEST(ImageSectionParse, NameWithoutNulEndsWithItsField)
{
    // The 32-byte font name has no NUL; the "." that follows it belongs to unknownInt. Reading on
    // into it would find the size "0000000000000001".
    const auto blob =
        BlobBuilder().u32(0).u32(0).u32(1).bytes("~mem/0x02400030-0000000000000001").u32('.').bytes("x").blob();
    // The single "x" lies at offset 48, which is what the address 0x02400030 means. A size of 1
    // would therefore be in range and the parse would succeed, so the error proves that reading
    // stopped at the end of the field.
    ImageSection section;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Parse(blob); }), "header name not contain actual size!");
}

// A blob with one font under the given name and four data bytes at offset 48, so 0x02400030 with a
// size up to 4 is a valid item. The name may have at most 32 characters, or BlobBuilder throws.
std::vector<uint8_t> blobWithFontName(const std::string &name)
{
    return BlobBuilder().u32(0).u32(0).u32(1).fontDescriptor(name).u32(0).bytes("data").blob();
}

// A size that is not a number gives the section's own runtime_error, while a bad address or a
// value out of range surfaces as the exception of std::stoul, whose text in libstdc++ is just
// "stoul". None of these texts has the "Parse image section error." prefix.
TEST(ImageSectionParse, NameConversionErrorsKeepTheirStandardTypes)
{
    ImageSection section;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Parse(blobWithFontName("~mem/0x02400030-abcd.ttf")); }),
              "header name not contain actual size!");
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { section.Parse(blobWithFontName("~mem/zz-4.ttf")); }), "stoul");
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { section.Parse(blobWithFontName("4.")); }), "stoul");
    // 4294967296 is 2^32, one more than a 32-bit size can hold.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { section.Parse(blobWithFontName("~mem/0x02400030-4294967296.ttf")); }),
              "stoul");
    // Beyond 32 bits even though unsigned long holds it here; it would otherwise wrap to a valid offset.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { section.Parse(blobWithFontName("~mem/0x102400030-4.ttf")); }), "stoul");
}

// The name alone decides what is read; it need not match a descriptor. Three bytes at 0xA0 give
// "sec", the start of a longer item, and replace what `out` held. Asking for 200 bytes from offset
// 160 passes the end of the 173-byte blob and is refused.
TEST(ImageSectionGetItemData, ByNameReadsAnywhereInTheBlob)
{
    const std::vector<uint8_t> blob = mixedBlob();
    std::vector<uint8_t> out = bytesFromText("previous content");
    ImageSection::GetItemData(blob, "~mem/0x024000A0-         3.zip", out);
    EXPECT_EQ(out, bytesFromText("sec"));
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::GetItemData(blob, "~mem/0x024000A0-200.zip", out); }),
              "Parse image section error. item ~mem/0x024000A0-200.zip lies outside the section");
}

TEST(ImageSectionGetItemData, ByKindAndIndex)
{
    ImageSection section;
    section.Parse(mixedBlob());
    EXPECT_EQ(section.GetItemsCount(ImageSection::ZIP), 2);
    EXPECT_EQ(section.GetItemsCount(ImageSection::TTF), 1);
    // The value 2 is neither ZIP nor TTF. It counts as a kind without items, and fetching from it
    // fails like an index out of range.
    EXPECT_EQ(section.GetItemsCount(static_cast<ImageSection::enResType>(2)), 0);

    // A refused call returns -1 and must leave the caller's buffer as it was. The indexes 2 and 1
    // equal the item counts, the first values out of range.
    std::vector<uint8_t> out = bytesFromText("untouched");
    EXPECT_EQ(section.GetItemData(ImageSection::ZIP, 2, out), -1);
    EXPECT_EQ(section.GetItemData(ImageSection::TTF, 1, out), -1);
    EXPECT_EQ(section.GetItemData(static_cast<ImageSection::enResType>(2), 0, out), -1);
    EXPECT_EQ(out, bytesFromText("untouched"));

    EXPECT_EQ(section.GetItemData(ImageSection::ZIP, 1, out), 0);
    EXPECT_EQ(out, bytesFromText("second"));
    EXPECT_EQ(section.GetItemData(ImageSection::TTF, 0, out), 0);
    EXPECT_EQ(out, bytesFromText("FONT"));
    // Source and destination are the same vector here, so an implementation that cleared the
    // output before copying would lose the font.
    EXPECT_EQ(section.GetItemData(ImageSection::TTF, 0, section.ttfSections[0].data), 0);
    EXPECT_EQ(section.ttfSections[0].data, bytesFromText("FONT"));
}

TEST(ImageSectionParse, ParseFileReadsTheFileAndPassesItsErrorsOn)
{
    TempDir dir;
    const std::vector<uint8_t> blob = mixedBlob();
    testsupport::writeFile(dir / "section.bin", blob);
    ImageSection fromFile, fromMemory;
    fromFile.ParseFile(dir / "section.bin");
    fromMemory.Parse(blob);
    EXPECT_TRUE(sameSection(fromFile, fromMemory));

    // The error quotes the path exactly as it was passed, so the expected text is built from the
    // same string.
    const std::string missing = (dir / "missing.bin").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { fromFile.ParseFile(missing); }), "Can't open file '" + missing + "'");
}

// An image descriptor's name for `size` bytes at `offset` into the blob.
std::string zipName(uint64_t offset, uint32_t size)
{
    // The name is 30 characters long, which leaves one NUL in the 31-byte field of an image
    // descriptor. For offset 136 and size 5 it reads "~mem/0x02400088-         5.zip".
    char name[40];
    std::snprintf(name, sizeof name, "~mem/0x%08X-%10u.zip",
                  static_cast<unsigned>(ImageSection::ITEM_ADDRESS_BASE + offset), size);
    return name;
}

// A blob of `count` descriptors that all name one item of `size` bytes.
std::vector<uint8_t> sharedItemBlob(uint32_t count, uint32_t size)
{
    BlobBuilder b;
    b.u32(0).u32(count);
    // The shared item starts right behind the tables: for three descriptors that is 16 + 3 * 40 =
    // 136. The 16 bytes are the three counts and the value after the font descriptors, so the
    // address depends on `count`.
    const std::string name = zipName(SectionFormat::tableSize(0, count, 0), size);
    for (uint32_t i = 0; i < count; ++i)
        b.imageDescriptor(1, 1, 7, name);
    b.u32(0).u32(0).bytes(std::string(size, 'z'));
    return b.blob();
}

// Descriptors may name the same bytes, and every item gets a copy of its own: 3000 descriptors naming one 1 MiB
// item would take 3 GB. What the items claim together is bounded before anything is copied (the parse runs with a
// bounded address space); a few descriptors sharing an item still parse.
TEST(ImageSectionParse, ItemsClaimingFarMoreThanTheBlobAreRefused)
{
    ImageSection section;
    section.Parse(sharedItemBlob(3, 5));
    ASSERT_EQ(section.imageSections.size(), 3u);
    EXPECT_EQ(section.imageSections[2].data, bytesFromText("zzzzz"));

    // The claim is 3000 * 1048576 = 3145728000 bytes, while the blob holds the item once and is
    // little more than 1 MiB long. Every single item is in range; just their sum is refused.
    const std::vector<uint8_t> blob = sharedItemBlob(3000, 1 << 20);
    const std::string expected =
        "Image section error. Items claim 3145728000 bytes from a section of " + std::to_string(blob.size()) + " bytes";
    // The result travels back as text, because assertions made in the child would be lost. Three
    // images are what the parse above left, so finding them still there shows that the refusal
    // came before the lists were resized.
    const auto parseError = [&] {
        const std::string error = errorOf<std::runtime_error>([&] { section.Parse(blob); });
        return section.imageSections.size() == 3 ? error : "changed the section";
    };
    // 1 GiB of growth is ample for the refusal but less than the 3 GB claimed, so a parse that
    // copied first would run out of memory and return some other text.
    EXPECT_EQ(
        testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(uint64_t{1} << 30), parseError),
        expected);
    // The view copies nothing, yet refuses the same blob: reading a section either way fails alike.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSectionView view(blob); }), expected);
}

}  // namespace
