#pragma once

#include <cstdint>
#include <vector>

namespace EIF {

// Decoded pixels: width*height*4 bytes of R, G, B, A, rows top to bottom.
struct RgbaPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace EIF
