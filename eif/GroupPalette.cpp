#include "GroupPalette.h"

#include "Quantizer.h"

#include <algorithm>
#include <stdexcept>

namespace EIF {

namespace {

// The replaced colours that the kept ones do not already hold.
std::vector<ColourCount> newColours(const std::vector<uint32_t> &kept, const std::vector<ColourCount> &replaced)
{
    std::vector<ColourCount> fresh;
    for (const ColourCount &entry : replaced) {
        if (!std::binary_search(kept.begin(), kept.end(), entry.colour))
            fresh.push_back(entry);
    }
    return fresh;
}

// The kept colours and, in the free entries, what the quantizer made of the new ones. The quantizer gets the kept
// colours as fixed entries; any entry of its result that is not a kept colour is a free entry's colour.
std::vector<uint32_t> groupPalette(const std::vector<uint32_t> &kept, const std::vector<ColourCount> &fresh)
{
    const std::size_t free = GroupPalette::kEntries - kept.size();
    std::vector<uint32_t> palette(kept);
    if (free == 0)
        return palette;
    std::vector<uint32_t> added;
    if (free == 1) {
        // Below the quantizer's smallest palette: the pixel-weighted mean colour.
        uint64_t sums[3] = {0, 0, 0}, pixels = 0;
        for (const ColourCount &entry : fresh) {
            sums[0] += ColourHistogram::red(entry.colour) * entry.pixels;
            sums[1] += ColourHistogram::green(entry.colour) * entry.pixels;
            sums[2] += ColourHistogram::blue(entry.colour) * entry.pixels;
            pixels += entry.pixels;
        }
        pixels = std::max<uint64_t>(pixels, 1);
        added.push_back(uint32_t((sums[0] / pixels) << 16 | (sums[1] / pixels) << 8 | sums[2] / pixels));
    } else {
        for (uint32_t colour : quantizedPalette(fresh, kept, GroupPalette::kEntries)) {
            if (!std::binary_search(kept.begin(), kept.end(), colour))
                added.push_back(colour);
        }
        // A fixed colour that came back rounded would take a free entry twice over: the entries nearest to a kept
        // colour go first.
        while (added.size() > free) {
            const auto distance = [&kept](uint32_t colour) {
                const uint32_t near = kept[nearestEntry(colour, kept)];
                const int dr = ColourHistogram::red(colour) - ColourHistogram::red(near);
                const int dg = ColourHistogram::green(colour) - ColourHistogram::green(near);
                const int db = ColourHistogram::blue(colour) - ColourHistogram::blue(near);
                return dr * dr + dg * dg + db * db;
            };
            added.erase(std::min_element(added.begin(), added.end(),
                                         [&distance](uint32_t a, uint32_t b) { return distance(a) < distance(b); }));
        }
    }
    palette.insert(palette.end(), added.begin(), added.end());
    return palette;
}

}  // namespace

GroupPalette::GroupPalette(const std::vector<ColourCount> &kept, const std::vector<ColourCount> &replaced)
    : m_keptColours(kept.size())
{
    if (kept.size() > kEntries)
        throw std::invalid_argument("The kept pictures of a palette group use more than 256 colours");
    std::vector<uint32_t> keptColours;
    keptColours.reserve(kept.size());
    for (const ColourCount &entry : kept)
        keptColours.push_back(entry.colour);
    std::sort(keptColours.begin(), keptColours.end());
    const std::vector<ColourCount> fresh = newColours(keptColours, replaced);
    if (fresh.size() <= freeEntries())
        return;  // everything fits exactly

    const std::vector<uint32_t> palette = groupPalette(keptColours, fresh);
    m_from.reserve(replaced.size());
    m_to.reserve(replaced.size());
    for (const ColourCount &entry : replaced) {
        m_from.push_back(entry.colour);
        m_to.push_back(palette[nearestEntry(entry.colour, palette)]);
    }
}

std::vector<uint8_t> GroupPalette::map(const std::vector<uint8_t> &rgba) const
{
    std::vector<uint8_t> mapped(rgba);
    if (!reduced())
        return mapped;
    for (std::size_t i = 0; i + 3 < mapped.size(); i += 4) {
        const uint32_t colour = ColourHistogram::pack(&mapped[i]);
        const auto found = std::lower_bound(m_from.begin(), m_from.end(), colour);
        if (found == m_from.end() || *found != colour)
            continue;
        const uint32_t to = m_to[std::size_t(found - m_from.begin())];
        mapped[i] = ColourHistogram::red(to);
        mapped[i + 1] = ColourHistogram::green(to);
        mapped[i + 2] = ColourHistogram::blue(to);
    }
    return mapped;
}

}  // namespace EIF
