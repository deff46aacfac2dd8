#pragma once
// The room a palette group leaves its replaced pictures: the colours of the pictures that were not replaced stay in
// the shared palette exactly, and the replaced pictures' colours get the entries that remain free.

#include "ColourHistogram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace EIF {

class GroupPalette {
public:
    static constexpr std::size_t kEntries = 256;

    // `kept`: the colours (with pixel counts) of the pictures that keep every pixel; they fit, since those pictures
    // already share one palette (more than 256 of them are refused with std::invalid_argument). `replaced`: the
    // colours of the replaced pictures. Both ascending, as ColourHistogram::entries gives them. When the two together
    // are more than 256 colours, the replaced colours are reduced by the perceptual quantizer (weighted by pixel
    // counts, the kept colours fixed) into the free entries, and each replaced colour takes the nearest colour of the
    // whole palette. Throws the quantizer's errors.
    GroupPalette(const std::vector<ColourCount> &kept, const std::vector<ColourCount> &replaced);

    // Whether the replaced colours had to be reduced.
    bool reduced() const { return !m_from.empty(); }
    std::size_t keptColours() const { return m_keptColours; }
    // The entries left for the replaced pictures: 256 - keptColours().
    std::size_t freeEntries() const { return kEntries - m_keptColours; }

    // `rgba` (R, G, B, A bytes) with every replaced colour turned into its palette colour; alpha and colours that
    // were not among the replaced ones stay. The same bytes when nothing was reduced.
    std::vector<uint8_t> map(const std::vector<uint8_t> &rgba) const;

private:
    std::size_t m_keptColours = 0;
    std::vector<uint32_t> m_from;  // the replaced colours, ascending; empty when nothing was reduced
    std::vector<uint32_t> m_to;    // the palette colour of each
};

}  // namespace EIF
