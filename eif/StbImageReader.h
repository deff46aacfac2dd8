#pragma once

#include "RgbaPicture.h"
#include "SizeCheck.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace EIF {

// Decoding of in-memory image files through stb_image, always to 8-bit RGBA.
class StbImageReader {
public:
    // Width and height that the file's header declares; only the header is read. Throws std::runtime_error naming
    // the file when stb can't read the header or when a side is above 65535; then lets `check` (when given) refuse
    // the size; then throws "Can't read <format> file <path>: <w> x <h> is larger than the 32-megapixel limit" for
    // a picture above the limit. Nothing of the pixels is allocated before these checks.
    static void readSize(const std::vector<uint8_t> &file, const std::filesystem::path &path, const std::string &format,
                         uint32_t &width, uint32_t &height, const SizeCheck &check = {});

    // The checks of readSize on a width and height read from a header by other means (a top-down BMP's height
    // already made positive): empty picture, a side above 65535, `check`, the picture limit.
    static void checkSize(const std::filesystem::path &path, const std::string &format, int64_t width, int64_t height,
                          const SizeCheck &check = {});

    // The decoded pixels. Throws std::runtime_error naming the file and stb's reason when decoding fails.
    static RgbaPicture decode(const std::vector<uint8_t> &file, const std::filesystem::path &path,
                              const std::string &format);
};

}  // namespace EIF
