#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace EIF {

// The 16-byte header that starts every EIF stream (all integers little-endian).
struct EifHeader {
    static constexpr std::size_t kSize = 16;
    static constexpr uint16_t kVersion = 1;

    uint8_t type = 0;
    uint32_t pixelDataLength = 0;
    uint16_t width = 0;
    uint16_t height = 0;

    // Reads and checks the header fields of a stream: length at least 16, signature, version, a known
    // type, non-zero width and height, and L = width x height x bytes per pixel. Throws std::runtime_error.
    static EifHeader parse(const std::vector<uint8_t> &data);

    // Bytes per pixel and palette block size of a type; 0 for an unknown type.
    static std::size_t bytesPerPixelOf(int type);
    static std::size_t paletteBlockSizeOf(int type);

    // Appends the 16 header bytes.
    void appendTo(std::vector<uint8_t> &out) const;
};

}  // namespace EIF
