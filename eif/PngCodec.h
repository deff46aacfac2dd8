#pragma once

#include "RgbaPicture.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace EIF {

// PNG files to and from 8-bit RGBA through stb; alpha is kept as stored.
class PngCodec {
public:
    // Throws std::runtime_error naming the file when it can't be read, is no PNG or a side exceeds 65535.
    static RgbaPicture read(const std::filesystem::path &path);

    // Writes an 8-bit RGBA PNG. Throws std::runtime_error naming the file.
    static void write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                      const std::vector<uint8_t> &rgba);
};

}  // namespace EIF
