#pragma once

#include "RgbaPicture.h"
#include "SizeCheck.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace EIF {

// PNG files to and from 8-bit RGBA through stb; alpha is kept as stored.
class PngCodec {
public:
    // Throws std::runtime_error naming the file when it can't be read, is no PNG, a side exceeds 65535 or the
    // picture is above the picture limit (StbImageReader::readSize); `check` may refuse the size before any pixel
    // is decoded.
    static RgbaPicture read(const std::filesystem::path &path, const SizeCheck &check = {});

    // Throws std::runtime_error "Picture of <w>x<h> pixels is too large to write as PNG" when write() would refuse a
    // picture of that size, so that a caller can refuse before it makes the pixels.
    static void checkWritableSize(uint32_t width, uint32_t height);

    // Writes an 8-bit RGBA PNG. Throws std::runtime_error naming the file, or encode's errors.
    static void write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                      const std::vector<uint8_t> &rgba);

    // The file bytes that write() would store. Throws std::runtime_error for an empty picture, "Can't encode the
    // picture as PNG", or checkWritableSize's error.
    static std::vector<uint8_t> encode(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba);
};

}  // namespace EIF
