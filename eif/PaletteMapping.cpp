/*
 * Assigns a palette index to each colour of a counted colour set. The constructor stores the
 * colours, then fills the palette and a parallel index list, either one to one or through the
 * quantizer. Lookups binary-search the stored colours, so the input must be ascending.
 */
#include "PaletteMapping.h"

#include "Quantizer.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace EIF {

PaletteMapping::PaletteMapping(const std::vector<ColourCount> &colours)
{
    m_colours.reserve(colours.size());
    for (const ColourCount &entry : colours)
        m_colours.push_back(entry.colour);
    if (colours.size() <= kEntries)
        buildExact(colours);
    else
        buildQuantized(colours);
}

uint8_t PaletteMapping::indexOf(uint32_t colour) const
{
    // lower_bound gives the first colour not below the wanted one, so a colour that was not mapped
    // needs the second test before its position is used.
    const auto found = std::lower_bound(m_colours.begin(), m_colours.end(), colour);
    if (found == m_colours.end() || *found != colour)
        throw std::logic_error("PaletteMapping::indexOf: colour was not mapped");
    return m_indices[static_cast<std::size_t>(found - m_colours.begin())];
}

void PaletteMapping::buildExact(const std::vector<ColourCount> &colours)
{
    m_indices.resize(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        m_palette[i * 3] = ColourHistogram::red(colours[i].colour);
        m_palette[i * 3 + 1] = ColourHistogram::green(colours[i].colour);
        m_palette[i * 3 + 2] = ColourHistogram::blue(colours[i].colour);
        // At most 256 colours reach this branch, so the highest index is 255 and fits a byte.
        m_indices[i] = static_cast<uint8_t>(i);
    }
}

void PaletteMapping::buildQuantized(const std::vector<ColourCount> &colours)
{
    const std::vector<uint32_t> quantized = quantizedPalette(colours, {}, kEntries);
    // Entries that no colour maps to are dropped, so every written entry past the used ones is zero.
    std::vector<int> renumbered(quantized.size(), -1);
    std::size_t used = 0;
    m_indices.resize(colours.size());
    for (std::size_t c = 0; c < colours.size(); ++c) {
        const std::size_t nearest = nearestEntry(colours[c].colour, quantized);
        // Numbers entries in order of first use: if three colours have nearest entries 5, 2 and 5,
        // entry 5 becomes index 0, entry 2 becomes 1, and the stored indices are 0, 1, 0.
        int &index = renumbered[nearest];
        if (index < 0) {
            m_palette[used * 3] = ColourHistogram::red(quantized[nearest]);
            m_palette[used * 3 + 1] = ColourHistogram::green(quantized[nearest]);
            m_palette[used * 3 + 2] = ColourHistogram::blue(quantized[nearest]);
            index = static_cast<int>(used++);
        }
        m_indices[c] = static_cast<uint8_t>(index);
    }
}

}  // namespace EIF
