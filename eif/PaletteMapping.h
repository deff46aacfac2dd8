#pragma once

#include "ColourHistogram.h"

#include <array>
#include <cstdint>
#include <vector>

namespace EIF {

// A palette of at most 256 RGB entries for a set of colours, and the palette index of each of them.
// At most 256 colours: the palette holds exactly those colours in ascending order (exact mapping).
// More: libimagequant reduces them, weighted by pixel counts, and each colour takes its nearest entry;
// entries that no colour takes are dropped.
class PaletteMapping {
public:
    static constexpr std::size_t kEntries = 256;
    using Palette = std::array<uint8_t, kEntries * 3>;

    // Throws std::runtime_error when the quantizer fails.
    explicit PaletteMapping(const std::vector<ColourCount> &colours);

    // 256 entries of R, G, B; entries past the used ones are zero.
    const Palette &palette() const { return m_palette; }

    // Palette index of a colour (packed 0xRRGGBB) that was among the constructor's colours.
    uint8_t indexOf(uint32_t colour) const;

private:
    void buildExact(const std::vector<ColourCount> &colours);
    void buildQuantized(const std::vector<ColourCount> &colours);

    Palette m_palette{};
    std::vector<uint32_t> m_colours;  // ascending, as given
    std::vector<uint8_t> m_indices;   // palette index of m_colours[i]
};

}  // namespace EIF
