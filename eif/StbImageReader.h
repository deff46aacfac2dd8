#pragma once

#include "RgbaPicture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace EIF {

// Decoding of in-memory image files through stb_image, always to 8-bit RGBA.
class StbImageReader {
public:
    // Width and height that the file's header declares. Throws std::runtime_error naming the file when
    // stb can't read the header, or when a side is above 65535 (checked before any pixel is allocated).
    static void readSize(const std::vector<uint8_t> &file, const std::filesystem::path &path, const std::string &format,
                         uint32_t &width, uint32_t &height);

    // The decoded pixels. Throws std::runtime_error naming the file and stb's reason when decoding fails.
    static RgbaPicture decode(const std::vector<uint8_t> &file, const std::filesystem::path &path,
                              const std::string &format);
};

}  // namespace EIF
