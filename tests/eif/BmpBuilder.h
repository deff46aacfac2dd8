#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Builds BMP files byte by byte, the way various editors write them, so the reader is tested against
// files it did not write itself.
struct BmpBuilder {
    uint32_t headerSize = 40;  // 12, 40, 56, 108 or 124
    int32_t width = 0;
    int32_t height = 0;  // rows given top to bottom; stored bottom-up unless topDown
    bool topDown = false;
    uint16_t bitCount = 24;
    uint32_t compression = 0;  // 0 BI_RGB, 3 BI_BITFIELDS
    std::array<uint32_t, 4>
        masks{};  // R, G, B, A; 56-byte, V4 and V5 headers hold all four, a 40-byte BI_BITFIELDS header three
    std::vector<uint32_t> palette;           // 0x00RRGGBB entries
    std::vector<std::vector<uint8_t>> rows;  // raw row bytes without padding, top row first

    std::vector<uint8_t> build() const;
};
