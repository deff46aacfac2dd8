#pragma once

#include "RgbaPicture.h"
#include "SizeCheck.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace EIF {

// BMP files to and from 8-bit RGBA, decoded and encoded by stb.
class BmpCodec {
public:
    // Reads any BMP that stb decodes, and files with the 56-byte header (four masks), which stb misreads.
    // A 32-bit file whose header declares a non-zero alpha mask keeps its alpha exactly, also all zero;
    // other files without alpha are opaque. Reads a regular file only, its header first (PictureFileInput).
    // Throws std::runtime_error naming the file when it can't be read or is no regular file, is no BMP, a side
    // exceeds 65535 or the picture is above the picture limit (StbImageReader::readSize; `check` may refuse the size
    // before anything more is read), is larger than its pixel rows plus kMaxBytesBesidePixels ("Can't read BMP file
    // <path>: larger than its picture can be", before the rest is read) or too short for its pixels.
    static RgbaPicture read(const std::filesystem::path &path, const SizeCheck &check = {});

    // Writes a 32-bit bottom-up BMP with BITMAPV4HEADER and BI_BITFIELDS masks including alpha
    // (withAlpha) or a 24-bit BMP of R, G, B (alpha dropped). Throws std::runtime_error naming the file.
    static void write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                      const std::vector<uint8_t> &rgba, bool withAlpha);

    // The file bytes that write() would store; exposed for tests and in-memory use.
    static std::vector<uint8_t> encode(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba,
                                       bool withAlpha);

    // The pixels of a BMP file already in memory; path only names it in messages.
    static RgbaPicture decode(const std::vector<uint8_t> &file, const std::filesystem::path &path,
                              const SizeCheck &check = {});
};

}  // namespace EIF
