#pragma once

#include <cstdint>
#include <vector>

namespace EIF {

// One distinct RGB colour (packed 0xRRGGBB) and the number of pixels that use it.
struct ColourCount {
    uint32_t colour = 0;
    uint64_t pixels = 0;
};

// Counts the RGB colours of one or more RGBA pictures; alpha plays no part.
class ColourHistogram {
public:
    // Adds every pixel of width*height*4 R, G, B, A bytes.
    void add(const std::vector<uint8_t> &rgba);

    // The distinct colours in ascending order with their pixel counts.
    std::vector<ColourCount> entries() const;

    static uint32_t pack(const uint8_t *rgba) { return (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2]; }
    // The parts of a packed colour.
    static uint8_t red(uint32_t colour) { return static_cast<uint8_t>(colour >> 16); }
    static uint8_t green(uint32_t colour) { return static_cast<uint8_t>(colour >> 8); }
    static uint8_t blue(uint32_t colour) { return static_cast<uint8_t>(colour); }

private:
    std::vector<uint32_t> m_colours;
};

}  // namespace EIF
