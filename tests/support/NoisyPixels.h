#pragma once
// Pictures of many colours for the tests of palettes and colour reduction.

#include <cstdint>
#include <vector>

namespace testsupport {

// width x height opaque RGBA pixels from a linear congruential sequence started at `seed`: nearly every pixel a
// colour of its own, far more colours than a palette holds. The same arguments give the same pixels.
inline std::vector<uint8_t> noisyRgba(uint32_t width, uint32_t height, uint32_t seed)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    uint32_t state = seed;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        rgba[i] = uint8_t(state >> 24);
        rgba[i + 1] = uint8_t(state >> 16);
        rgba[i + 2] = uint8_t(state >> 8);
        rgba[i + 3] = 255;
    }
    return rgba;
}

}  // namespace testsupport
