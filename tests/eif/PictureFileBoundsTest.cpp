// BMP and PNG files read within what their header lets the picture need: the file's size, and a PNG's image data
// as it inflates. Files at the bounds still read; one byte beyond is refused, naming the file.
#include "BmpBuilder.h"
#include "HugePictures.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "BmpCodec.h"
#include "PictureFileInput.h"
#include "PngCodec.h"
#include "PngStructure.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace EIF;
using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

namespace {

constexpr uint32_t kWidth = 7;
constexpr uint32_t kHeight = 3;

// A 7 x 3 24-bit BMP: rows of 21 bytes padded to 24.
Bytes smallBmp()
{
    BmpBuilder bmp;
    bmp.width = kWidth;
    bmp.height = kHeight;
    bmp.rows.assign(kHeight, Bytes(kWidth * 3, 0x40));
    return bmp.build();
}

std::string errorReading(const std::filesystem::path &file)
{
    return testsupport::errorOf<std::runtime_error>([&] {
        if (file.extension() == ".png")
            PngCodec::read(file);
        else
            BmpCodec::read(file);
    });
}

// The same PNG checks hold for bytes decoded in memory (a picture inside a mod package).
std::string errorDecoding(const Bytes &png, const std::string &name)
{
    return testsupport::errorOf<std::runtime_error>([&] { PngCodec::decode(png, name); });
}

}  // namespace

// The bytes a header calls for, checked against what real encoders wrote: interlaced files of every pass layout
// (a 1 x 1 picture leaves six of the seven passes empty), sample depths below a byte and above it.
TEST(PictureFileBounds, ImageDataSizeIsWhatEncodersWrite)
{
    for (const char *name : {"rgba8_13x7_interlaced.png", "gray1_5x3_interlaced.png", "rgb16_1x1_interlaced.png",
                             "pal4_9x9_interlaced.png"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = std::filesystem::path(EIF_TEST_DATA) / name;
        const Bytes file = testsupport::readFile(path);
        const auto header = readPngHeader(file.data(), file.size());
        ASSERT_TRUE(header);
        EXPECT_TRUE(header->interlaced);
        EXPECT_EQ(inflatedImageDataSize(file, *header, UINT64_MAX - 1), pngImageDataSize(*header));
        EXPECT_EQ(PngCodec::read(path).width, header->width);
    }
    const Bytes black = testsupport::blackPng(kWidth, kHeight);
    const auto header = readPngHeader(black.data(), black.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(pngImageDataSize(*header), (kWidth + 1) * kHeight);
}

// Writers may leave padding behind the pixel rows, which the decoder ignores: up to twice the rows' bytes are read.
// Beyond that the inflating stops and the file is refused, however much more the data would give.
TEST(PictureFileBounds, PngImageDataBeyondWhatTheHeaderAllowsIsRefused)
{
    TempDir folder;
    const uint64_t rows = (kWidth + 1) * kHeight;
    const struct {
        const char *what;
        uint64_t dataBytes;
        bool refused;
    } cases[] = {
        {"exactly the rows", rows, false},
        {"rows and as much padding", 2 * rows, false},
        {"one byte more", 2 * rows + 1, true},
        {"a mebibyte", 1u << 20, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes png = testsupport::greyPngWithData(kWidth, kHeight, c.dataBytes);
        const auto file = testsupport::writeFile(folder / "data.png", png);
        const std::string refusal =
            c.refused ? "Can't read PNG file " + file.string() + ": image data larger than its 7 x 3 header allows"
                      : "";
        EXPECT_EQ(errorReading(file), refusal);
        EXPECT_EQ(errorDecoding(png, file.string()), refusal);
    }
}

// A file may hold up to 16 MiB beside its pixel data (metadata, profiles), and a PNG its image data stored
// uncompressed with room to spare; a larger file is refused from its header, before the rest is read.
TEST(PictureFileBounds, FileLargerThanItsPictureCanBeIsRefused)
{
    TempDir folder;
    const uint64_t pngBound = kMaxBytesBesidePixels + 4 * (kWidth + 1) * kHeight;
    const uint64_t bmpBound = kMaxBytesBesidePixels + 24 * kHeight;
    const struct {
        const char *name;
        Bytes head;
        uint64_t size;
        bool refused;
    } cases[] = {
        {"at-bound.png", testsupport::blackPng(kWidth, kHeight), pngBound, false},
        {"beyond.png", testsupport::blackPng(kWidth, kHeight), pngBound + 1, true},
        {"three-gigabytes.png", testsupport::blackPng(kWidth, kHeight), 3ull << 30, true},
        {"at-bound.bmp", smallBmp(), bmpBound, false},
        {"beyond.bmp", smallBmp(), bmpBound + 1, true},
        {"three-gigabytes.bmp", smallBmp(), 3ull << 30, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = testsupport::writeSparseFile(folder / c.name, c.head, c.size);
        const std::string format = file.extension() == ".png" ? "PNG" : "BMP";
        EXPECT_EQ(errorReading(file),
                  c.refused ? "Can't read " + format + " file " + file.string() + ": larger than its picture can be"
                            : "");
    }
}

// The decoder sizes its buffer for the image data by the chunks' length fields before it reads them: a chunk that runs
// past the end of the file is refused first. The CRC of IEND, which the decoder never reads, may be missing.
TEST(PictureFileBounds, PngChunkPastTheEndOfTheFileIsRefused)
{
    TempDir folder;
    const Bytes black = testsupport::blackPng(kWidth, kHeight);
    Bytes hugeIdat = black;
    hugeIdat[33] = 0x7F;  // the IDAT chunk's length field follows the signature and IHDR: now near 2 GiB
    const struct {
        const char *what;
        Bytes file;
        bool refused;
    } cases[] = {
        {"IDAT declaring 2 GiB", hugeIdat, true},
        {"IEND without its CRC", Bytes(black.begin(), black.end() - 4), false},
        {"IEND cut in its type", Bytes(black.begin(), black.end() - 6), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = testsupport::writeFile(folder / "chunks.png", c.file);
        const std::string refusal =
            c.refused ? "Can't read PNG file " + file.string() + ": a chunk runs past the end of the file" : "";
        EXPECT_EQ(errorReading(file), refusal);
        EXPECT_EQ(errorDecoding(c.file, file.string()), refusal);
    }
}
