/*
 * Keeps every pixel as a packed number and leaves the counting to entries(), which sorts a copy
 * and measures the runs of equal values, so more pictures can be added after a call to it.
 */
#include "ColourHistogram.h"

#include <algorithm>

namespace EIF {

void ColourHistogram::add(const std::vector<uint8_t> &rgba)
{
    m_colours.reserve(m_colours.size() + rgba.size() / 4);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        m_colours.push_back(pack(&rgba[i]));
}

std::vector<ColourCount> ColourHistogram::entries() const
{
    std::vector<uint32_t> sorted(m_colours);
    std::sort(sorted.begin(), sorted.end());
    std::vector<ColourCount> entries;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t end = i;
        while (end < sorted.size() && sorted[end] == sorted[i])
            ++end;
        entries.push_back({sorted[i], end - i});
        i = end;
    }
    return entries;
}

}  // namespace EIF
