// BMP files: the variants common editors write, export followed by import, and unreadable files.
#include "BmpBuilder.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "EifConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "LimitedChild.h"

using namespace EIF;
using Bytes = std::vector<uint8_t>;
using testing::HasSubstr;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Masks apply to the pixel as a little-endian 32-bit number: red in bits 16 to 23 is the third
// byte, so the bytes lie as B, G, R, A.
constexpr std::array<uint32_t, 4> kBgraMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// Rows of B, G, R, A bytes for a 32-bit file from RGBA rows.
std::vector<Bytes> bgraRows(const std::vector<Bytes> &rgbaRows, bool dropAlpha)
{
    std::vector<Bytes> rows;
    for (const Bytes &rgba : rgbaRows) {
        Bytes row;
        // The pixel {1, 2, 3, 4} becomes {3, 2, 1, 4}, or {3, 2, 1, 0} with dropAlpha, as writers
        // do that leave the fourth byte unused.
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            row.insert(row.end(), {rgba[i + 2], rgba[i + 1], rgba[i], dropAlpha ? uint8_t{0} : rgba[i + 3]});
        rows.push_back(row);
    }
    return rows;
}

// Flattens rows, top row first, into the layout that getRgbaData is compared with.
Bytes join(const std::vector<Bytes> &rows)
{
    Bytes out;
    for (const Bytes &row : rows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Takes the size from the rows, so there must be at least one and all must be equally long. The
// size is read before the rows are moved away.
BmpBuilder with32(uint32_t headerSize, uint32_t compression, std::array<uint32_t, 4> masks, std::vector<Bytes> rows)
{
    BmpBuilder bmp;
    bmp.headerSize = headerSize;
    bmp.width = static_cast<int32_t>(rows[0].size() / 4);
    bmp.height = static_cast<int32_t>(rows.size());
    bmp.bitCount = 32;
    bmp.compression = compression;
    bmp.masks = masks;
    bmp.rows = std::move(rows);
    return bmp;
}

// 3x2 pixels whose alphas are 255, 128, 0 and 4, 253, 255. The blue pixel with alpha 0 shows
// whether a reader keeps the colour of a pixel that can't be seen.
const std::vector<Bytes> kTranslucentRgba = {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0},
                                             {1, 2, 3, 4, 250, 251, 252, 253, 9, 9, 9, 255}};
// Each alpha is 0 while most pixels still have a colour. A reader that takes all-zero alpha for
// missing alpha would make this picture opaque.
const std::vector<Bytes> kTransparentRgba = {{255, 0, 0, 0, 0, 255, 0, 0}, {7, 8, 9, 0, 0, 0, 0, 0}};

// A file and what reading it must give; `rgba` has the top row first, however the file stores its
// rows.
struct ReadCase {
    const char *name;
    Bytes file;
    uint32_t width, height;
    Bytes rgba;
};

std::vector<ReadCase> readCases()
{
    std::vector<ReadCase> cases;

    BmpBuilder rgb24;  // width 3: rows need one padding byte
    rgb24.width = 3;
    rgb24.height = 2;
    // Bytes are B, G, R, so {0, 0, 255} is the red pixel that opens the expected data. The second
    // row has no two equal bytes, which shows up swapped channels or columns.
    rgb24.rows = {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const Bytes rgb24Rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255};
    cases.push_back({"24-bit bottom-up", rgb24.build(), 3, 2, rgb24Rgba});
    Bytes unpaddedEnd = rgb24.build();  // some writers leave out the padding of the last stored row
    // A row has 9 pixel bytes padded to 12, so these three bytes are padding only and the pixels
    // stay complete. The last stored row is the picture's top one here, as the file is bottom-up.
    unpaddedEnd.resize(unpaddedEnd.size() - 3);
    cases.push_back({"24-bit without the last row's padding", unpaddedEnd, 3, 2, rgb24Rgba});
    // Same rows, same expected pixels: only the stored order and the sign of the height change.
    rgb24.topDown = true;
    cases.push_back({"24-bit top-down", rgb24.build(), 3, 2, rgb24Rgba});

    cases.push_back({"32-bit V4 bit fields with alpha",
                     with32(108, 3, kBgraMasks, bgraRows(kTranslucentRgba, false)).build(), 3, 2,
                     join(kTranslucentRgba)});
    cases.push_back({"32-bit V5 bit fields with alpha",
                     with32(124, 3, kBgraMasks, bgraRows(kTranslucentRgba, false)).build(), 3, 2,
                     join(kTranslucentRgba)});
    BmpBuilder topDown32 = with32(108, 3, kBgraMasks, bgraRows(kTranslucentRgba, false));
    topDown32.topDown = true;
    cases.push_back({"32-bit V4 top-down", topDown32.build(), 3, 2, join(kTranslucentRgba)});
    cases.push_back({"32-bit V4 bit fields, fully transparent",
                     with32(108, 3, kBgraMasks, bgraRows(kTransparentRgba, false)).build(), 2, 2,
                     join(kTransparentRgba)});
    // The compression says BI_RGB, yet the header declares an alpha mask; the mask decides, so the
    // zero alphas are kept and not replaced by 255.
    cases.push_back({"32-bit V4 BI_RGB declaring an alpha mask, fully transparent",
                     with32(108, 0, kBgraMasks, bgraRows(kTransparentRgba, false)).build(), 2, 2,
                     join(kTransparentRgba)});
    cases.push_back({"32-bit V5 BI_RGB declaring an alpha mask, translucent",
                     with32(124, 0, kBgraMasks, bgraRows(kTranslucentRgba, false)).build(), 3, 2,
                     join(kTranslucentRgba)});

    // The 56-byte header with four masks, as some image editors write 32-bit files with alpha.
    cases.push_back({"32-bit 56-byte header, bit fields with alpha",
                     with32(56, 3, kBgraMasks, bgraRows(kTranslucentRgba, false)).build(), 3, 2,
                     join(kTranslucentRgba)});
    cases.push_back({"32-bit 56-byte header, bit fields, fully transparent",
                     with32(56, 3, kBgraMasks, bgraRows(kTransparentRgba, false)).build(), 2, 2,
                     join(kTransparentRgba)});
    cases.push_back({"32-bit 56-byte header BI_RGB declaring an alpha mask, fully transparent",
                     with32(56, 0, kBgraMasks, bgraRows(kTransparentRgba, false)).build(), 2, 2,
                     join(kTransparentRgba)});

    // The colours of kTranslucentRgba with each alpha at 255: what a file without an alpha mask
    // must give, whatever its fourth bytes hold.
    const Bytes opaqueRgba = {255, 0, 0, 255, 0,   255, 0,   255, 0, 0, 255, 255,
                              1,   2, 3, 255, 250, 251, 252, 255, 9, 9, 9,   255};
    cases.push_back({"32-bit BI_RGB without alpha mask, zero fourth bytes",
                     with32(40, 0, {}, bgraRows(kTranslucentRgba, true)).build(), 3, 2, opaqueRgba});
    cases.push_back(
        {"32-bit V4 whose alpha mask is zero, zero fourth bytes",
         with32(108, 0, {kBgraMasks[0], kBgraMasks[1], kBgraMasks[2], 0}, bgraRows(kTranslucentRgba, true)).build(), 3,
         2, opaqueRgba});
    cases.push_back(
        {"32-bit 56-byte header without alpha mask, zero fourth bytes",
         with32(56, 3, {kBgraMasks[0], kBgraMasks[1], kBgraMasks[2], 0}, bgraRows(kTranslucentRgba, true)).build(), 3,
         2, opaqueRgba});
    // The builder writes only the first three masks after a 40-byte header, so the alpha mask
    // given here does not reach the file. The fourth bytes do hold the real alphas, such as 128,
    // and must still be ignored.
    cases.push_back({"32-bit 40-byte header with three bit fields",
                     with32(40, 3, kBgraMasks, bgraRows(kTranslucentRgba, false)).build(), 3, 2, opaqueRgba});

    BmpBuilder indexed8;  // width 3: rows need one padding byte
    indexed8.width = 3;
    indexed8.height = 2;
    indexed8.bitCount = 8;
    // Entries are 0x00RRGGBB: index 1 is 255, 128, 0. Only three of 256 possible entries are
    // stored, so the pixel offset has to follow the declared count.
    indexed8.palette = {0x000000, 0xFF8000, 0x123456};
    indexed8.rows = {{0, 1, 2}, {2, 2, 1}};
    cases.push_back({"8-bit palettised", indexed8.build(), 3, 2, {0,    0,    0,    255, 255,  128,  0,    255,
                                                                  0x12, 0x34, 0x56, 255, 0x12, 0x34, 0x56, 255,
                                                                  0x12, 0x34, 0x56, 255, 255,  128,  0,    255}});

    BmpBuilder indexed4;
    indexed4.width = 3;
    indexed4.height = 1;
    indexed4.bitCount = 4;
    indexed4.palette = {0x0000FF, 0x00FF00};
    // The high half of a byte is the left pixel: 0x01 gives indexes 0 and 1, and 0x00 gives index
    // 0 for the third pixel and an unused half. The result is blue, green, blue.
    indexed4.rows = {{0x01, 0x00}};
    cases.push_back({"4-bit palettised", indexed4.build(), 3, 1, {0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255}});

    BmpBuilder mono;
    mono.width = 10;
    mono.height = 1;
    mono.bitCount = 1;
    mono.palette = {0x000000, 0xFFFFFF};
    // The leftmost pixel is the highest bit: 0xA0 is 10100000, and the top two bits of 0x40 are
    // 01. Ten pixels so end inside the second byte, whose other six bits are no pixels.
    mono.rows = {{0xA0, 0x40}};
    Bytes monoRgba;
    for (int bit : {1, 0, 1, 0, 0, 0, 0, 0, 0, 1})
        monoRgba.insert(monoRgba.end(), {uint8_t(bit * 255), uint8_t(bit * 255), uint8_t(bit * 255), 255});
    cases.push_back({"1-bit", mono.build(), 10, 1, monoRgba});

    BmpBuilder rgb565;
    rgb565.width = 2;
    rgb565.height = 1;
    rgb565.bitCount = 16;
    rgb565.compression = 3;
    rgb565.masks = {0xF800, 0x07E0, 0x001F, 0};
    // Low byte first, the pixels are 0xF800 and 0x001F. The full 5-bit value 31 must widen to 255;
    // a plain shift by three would give 248.
    rgb565.rows = {{0x00, 0xF8, 0x1F, 0x00}};
    cases.push_back({"16-bit 565 bit fields", rgb565.build(), 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});

    BmpBuilder core;  // the old 12-byte header, 3-byte pixels
    core.headerSize = 12;
    core.width = 2;
    core.height = 1;
    core.rows = {{0x30, 0x20, 0x10, 0x60, 0x50, 0x40}};
    cases.push_back({"24-bit with core header", core.build(), 2, 1, {0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255}});
    return cases;
}

}  // namespace

// Size and pixels are both compared, since a picture read with width and height swapped could hold
// the same number of bytes.
TEST(BmpFile, ReadsTheVariantsCommonEditorsWrite)
{
    TempDir folder;
    for (const ReadCase &c : readCases()) {
        SCOPED_TRACE(c.name);
        auto picture = EifConverter::makeEif(EIF_TYPE_SUPERCOLOR);
        picture->loadBmp(writeFile(folder / "in.bmp", c.file));
        EXPECT_EQ(picture->getWidth(), c.width);
        EXPECT_EQ(picture->getHeight(), c.height);
        EXPECT_EQ(picture->getRgbaData(), c.rgba);
    }
}

// Loading a BMP must give the same EIF bytes as setting its pixels directly, so import adds no
// conversion of its own for any of the three types.
TEST(BmpFile, ReadingConvertsToThePictureType)
{
    TempDir folder;
    const auto path =
        writeFile(folder / "in.bmp", with32(108, 3, kBgraMasks, bgraRows(kTranslucentRgba, false)).build());
    for (int type : {4, 7, 14}) {
        SCOPED_TRACE(type);
        auto fromBmp = EifConverter::makeEif(type);
        fromBmp->loadBmp(path);
        auto fromRgba = EifConverter::makeEif(type);
        fromRgba->setRgbaData(3, 2, join(kTranslucentRgba));
        EXPECT_EQ(fromBmp->getEifData(), fromRgba->getEifData());
    }
}

TEST(BmpFile, ExportThenImportGivesTheSameRgbaForEveryType)
{
    Bytes varied;
    for (int y = 0; y < 5; ++y) {
        // Column 0 is fully transparent and the other alphas run from 1 to 246 (4 * 60 + 6). A
        // 24-bit row takes 7 * 3 = 21 bytes and gets 3 bytes of padding.
        for (int x = 0; x < 7; ++x)  // odd width: padded rows in the 24-bit file
            varied.insert(varied.end(), {uint8_t(x * 37), uint8_t(y * 51), uint8_t((x * y * 13) & 0xFF),
                                         uint8_t(x == 0 ? 0 : (y * 60 + x) & 0xFF)});
    }
    Bytes transparent = varied;
    for (std::size_t i = 3; i < transparent.size(); i += 4)
        transparent[i] = 0;

    TempDir folder;
    for (int type : {4, 7, 14}) {
        for (const Bytes *rgba : {&varied, &transparent}) {
            SCOPED_TRACE("type " + std::to_string(type) + (rgba == &varied ? " varied" : " fully transparent"));
            auto exported = EifConverter::makeEif(type);
            // Setting the pixels may already change them to what the type can hold. The files are
            // therefore compared with the exported picture, not with the source pixels.
            exported->setRgbaData(7, 5, *rgba);
            exported->saveBmp(folder / "out.bmp");
            exported->savePng(folder / "out.png");

            auto fromBmp = EifConverter::makeEif(type);
            fromBmp->loadBmp(folder / "out.bmp");
            EXPECT_EQ(fromBmp->getRgbaData(), exported->getRgbaData());
            EXPECT_EQ(fromBmp->getEifData(), exported->getEifData());

            auto fromPng = EifConverter::makeEif(type);
            fromPng->loadPng(folder / "out.png");
            EXPECT_EQ(fromPng->getRgbaData(), exported->getRgbaData());
        }
    }
}

TEST(BmpFile, WritesV4BitFieldsWithAlphaForColourTypesAnd24BitForMonochrome)
{
    TempDir folder;
    // Both readers take the low byte first and do not check the offset; the size assertions below
    // have to come before their use.
    const auto u32 = [](const Bytes &b, std::size_t o) {
        return uint32_t{b[o]} | uint32_t{b[o + 1]} << 8 | uint32_t{b[o + 2]} << 16 | uint32_t{b[o + 3]} << 24;
    };
    const auto u16 = [](const Bytes &b, std::size_t o) { return uint32_t{b[o]} | uint32_t{b[o + 1]} << 8; };
    for (int type : {4, 7, 14}) {
        SCOPED_TRACE(type);
        auto picture = EifConverter::makeEif(type);
        picture->setRgbaData(3, 2, join(kTranslucentRgba));
        picture->saveBmp(folder / "out.bmp");
        const Bytes file = readFile(folder / "out.bmp");
        // Covers the 14-byte file header and a 40-byte info header, the least that the fixed
        // offsets up to 30 need.
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(u32(file, 2), file.size());
        // The monochrome type has no alpha to store, so the checks of masks and offsets below do
        // not apply to it.
        if (type == 4) {
            EXPECT_EQ(u16(file, 28), 24u);
            continue;
        }
        // 14 bytes of file header and 108 of info header make 122; six pixels of four bytes make
        // 24 more. Rows of 32-bit pixels need no padding.
        ASSERT_EQ(file.size(), 122u + 3 * 2 * 4);
        EXPECT_EQ(u32(file, 10), 122u);  // pixel offset
        EXPECT_EQ(u32(file, 14), 108u);  // BITMAPV4HEADER
        EXPECT_EQ(u16(file, 28), 32u);
        EXPECT_EQ(u32(file, 30), 3u);  // BI_BITFIELDS
        EXPECT_EQ(u32(file, 54), 0x00FF0000u);
        EXPECT_EQ(u32(file, 58), 0x0000FF00u);
        EXPECT_EQ(u32(file, 62), 0x000000FFu);
        EXPECT_EQ(u32(file, 66), 0xFF000000u);
        // bottom-up: the first stored pixel is the bottom-left one, as B, G, R, A
        const Bytes &rgba = picture->getRgbaData();
        // With three pixels a row, the bottom-left pixel is number 3 and its RGBA bytes are 12 to
        // 15; B, G, R, A order reads them as 14, 13, 12, 15.
        EXPECT_EQ((Bytes{file[122], file[123], file[124], file[125]}), (Bytes{rgba[14], rgba[13], rgba[12], rgba[15]}));
    }
}

TEST(BmpFile, UnreadableFilesAreRefusedNamingTheFileAndLeaveThePictureUnchanged)
{
    TempDir folder;
    BmpBuilder huge;
    huge.width = 65536;
    huge.height = 1;
    // The row is there in full, so the width is the only thing wrong with this file.
    huge.rows = {Bytes(65536 * 3)};
    BmpBuilder truncated;
    truncated.width = 4000;
    truncated.height = 4000;
    // One row of 12 bytes where 4000 * 4000 * 3 = 48 million are declared. The builder does not
    // check the number of rows, which makes such a file possible.
    truncated.rows = {Bytes(12)};
    BmpBuilder rle;
    rle.width = 2;
    rle.height = 1;
    rle.bitCount = 8;
    rle.compression = 1;
    rle.palette = {0, 0xFFFFFF};
    rle.rows = {{2, 1, 0, 1}};
    BmpBuilder corePalette;
    corePalette.headerSize = 12;
    corePalette.width = 2;
    corePalette.height = 1;
    corePalette.bitCount = 8;
    corePalette.palette = {0x102030, 0x405060};
    corePalette.rows = {{1, 0}};
    // Copied before the palette is cleared, so corePalette keeps its own. This one gets a 40-byte
    // header, which leaves the missing palette as the reason for the refusal.
    BmpBuilder noPalette = corePalette;
    noPalette.headerSize = 40;
    noPalette.palette.clear();
    BmpBuilder cutPixels;  // 4x2 pixels of 24 bits: no row padding, so the last 2 bytes are pixel bytes
    cutPixels.width = 4;
    cutPixels.height = 2;
    cutPixels.rows = {Bytes(12, 7), Bytes(12, 9)};
    Bytes cutOff = cutPixels.build();
    cutOff.resize(cutOff.size() - 2);
    Bytes cutHeader = BmpBuilder{}.build();
    // Keeps the 14-byte file header and 6 bytes of the info header: the BM signature is still
    // there, so the message differs from the one for a file of another kind.
    cutHeader.resize(20);

    struct RejectCase {
        const char *name;
        std::string fileName;
        Bytes file;
        const char *message;
    };
    const std::vector<RejectCase> cases = {
        {"PNG bytes",
         "picture.bmp",
         {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 0, 0},
         "is not a BMP file"},
        {"empty file", "empty.bmp", {}, "is not a BMP file"},
        {"header cut short", "cut.bmp", cutHeader, "Can't read BMP file"},
        {"wider than 65535", "wide.bmp", huge.build(), "65536x1 pixels; at most 65535x65535"},
        {"far more pixels than bytes", "short.bmp", truncated.build(), "too short for its 4000x4000 pixels"},
        {"last pixel bytes cut off", "cut-off.bmp", cutOff, "too short for its 4x2 pixels"},
        {"RLE compression", "rle.bmp", rle.build(), "Can't read BMP file"},
        {"palette with the 12-byte header", "os2.bmp", corePalette.build(), "12-byte OS/2 header"},
        {"8 bits without a palette", "nopalette.bmp", noPalette.build(), "the palette is missing"},
    };
    // One picture with known content goes through all the cases, so a refused file that changes
    // even part of it is noticed by the comparison after that case.
    auto picture = EifConverter::makeEif(EIF_TYPE_MULTICOLOR);
    picture->setRgbaData(1, 1, {1, 2, 3, 4});
    const Bytes before = picture->getEifData();
    for (const RejectCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = writeFile(folder / c.fileName, c.file);
        // A plain EXPECT_THROW would not show the message. An exception that is no runtime_error,
        // such as a failed allocation for a huge picture, is not caught here and fails the test.
        try {
            picture->loadBmp(path);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), HasSubstr(path.string()));
        }
        EXPECT_EQ(picture->getEifData(), before);
    }
    EXPECT_THROW(picture->loadBmp(folder / "missing.bmp"), std::runtime_error);
    // A valid signature of the wrong kind: the content is a BMP header under a PNG name, and the
    // PNG reader must refuse it.
    EXPECT_THROW(picture->loadPng(writeFile(folder / "not.png", BmpBuilder{}.build())), std::runtime_error);
    EXPECT_EQ(picture->getEifData(), before);
}

TEST(BmpFile, WriteFailuresNameTheFileAndLeaveNothingBehind)
{
    TempDir folder;
    auto picture = EifConverter::makeEif(EIF_TYPE_SUPERCOLOR);
    // A picture without pixels can't be written. The name empty.bmp must then be absent from the
    // folder's entries at the end.
    EXPECT_THROW(picture->saveBmp(folder / "empty.bmp"), std::runtime_error);
    picture->setRgbaData(1, 1, {1, 2, 3, 4});
    // a folder in the way: the temporary file is written, the rename fails and the temporary goes away
    const auto target = folder / "taken";
    std::filesystem::create_directory(target);
    // The first path fails at the rename, the second already because its parent folder does not
    // exist. In both cases the message must name the path asked for, not a temporary one.
    for (const auto &path : {target, folder / "no-such-folder" / "out.bmp"}) {
        try {
            picture->saveBmp(path);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error &error) {
            EXPECT_THAT(error.what(), HasSubstr(path.string()));
        }
    }
    // Only the folder made by the test is left: no empty.bmp, no temporary file and no newly
    // created parent folder.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"taken"});
}

// Picture files replace an existing file as a whole: a write that fails half-way (file size limit) leaves the old
// file complete and no temporary file beside it; a file that is replaced keeps its mode, a link stays a link, and
// a file of the user's with the target's name plus a suffix is never touched.
TEST(BmpFile, WritingOverAnExistingFileIsAtomic)
{
    TempDir folder;
    auto picture = EifConverter::makeEif(EIF_TYPE_SUPERCOLOR);
    Bytes noise;  // does not compress: the PNG file too is far beyond the limit below
    uint32_t state = 1;
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after a few
        // steps, which would let the PNG compress well.
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>(state >> 16));
    }
    picture->setRgbaData(64, 64, noise);
    const Bytes old = {'o', 'l', 'd'};
    // The two .part files stand for files of the user's own; a writer that used that fixed suffix
    // for its temporary file would overwrite them.
    for (const char *name : {"out.bmp", "out.png", "out.bmp.part", "out.png.part"})
        writeFile(folder / name, old);

    // The limit holds for a whole process, so the writes run in a child and the test itself can go
    // on writing files. The child hands back both messages as one text, with a line break between
    // them.
    const std::string errors = testsupport::runInLimitedChild(testsupport::ChildLimits::fileSizeOf(100), [&] {
        return testsupport::errorOf([&] { picture->saveBmp(folder / "out.bmp"); }) + "\n" +
               testsupport::errorOf([&] { picture->savePng(folder / "out.png"); });
    });
    EXPECT_EQ(errors, "Can't write file " + (folder / "out.bmp").string() + ": File too large\nCan't write file " +
                          (folder / "out.png").string() + ": File too large");
    for (const char *name : {"out.bmp", "out.png", "out.bmp.part", "out.png.part"})
        EXPECT_EQ(readFile(folder / name), old) << name;
    // The exact list shows that no temporary file under some other name was left beside the four.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"out.bmp", "out.bmp.part", "out.png", "out.png.part"}));

    // Set before the save and unlike the 0644 that new files commonly get, so the check at the end
    // tells a kept mode from a default one.
    ASSERT_EQ(chmod((folder / "out.bmp").c_str(), 0640), 0);
    // The link's target is relative and is resolved from the link's own folder, so it points to
    // the out.png beside it.
    std::filesystem::create_symlink("out.png", folder / "link.png");
    picture->saveBmp(folder / "out.bmp");
    picture->savePng(folder / "link.png");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
    // The bytes must arrive in the file behind the link. Together with the check above, this rules
    // out a rename that puts a plain file in the link's place.
    EXPECT_NE(readFile(folder / "out.png"), old);
    auto fromPng = EifConverter::makeEif(EIF_TYPE_SUPERCOLOR);
    fromPng->loadPng(folder / "out.png");
    EXPECT_EQ(fromPng->getRgbaData(), picture->getRgbaData());
    struct stat info {};
    ASSERT_EQ(stat((folder / "out.bmp").c_str(), &info), 0);
    // The mask removes the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(folder / "out.bmp.part"), old);
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"link.png", "out.bmp", "out.bmp.part", "out.png", "out.png.part"}));
}
