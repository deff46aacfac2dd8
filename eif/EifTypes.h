#pragma once

#include <cstdint>

namespace EIF {

// Picture type, the byte at offset 7 of an EIF stream.
enum EIF_TYPE : int {
    EIF_TYPE_MONOCHROME = 4,   // 1 byte per pixel: intensity
    EIF_TYPE_MULTICOLOR = 7,   // 2 bytes per pixel: palette index, alpha; 256-colour palette block
    EIF_TYPE_SUPERCOLOR = 14,  // 4 bytes per pixel: R, G, B, A
};

// Largest width and height an EIF header can hold.
constexpr uint32_t kMaxPictureSide = 65535;

}  // namespace EIF
