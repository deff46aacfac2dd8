#include "PaletteMapping.h"

#include <libimagequant.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace EIF {

namespace {

struct LiqAttrFree {
    void operator()(liq_attr *attr) const { liq_attr_destroy(attr); }
};
struct LiqHistogramFree {
    void operator()(liq_histogram *histogram) const { liq_histogram_destroy(histogram); }
};
struct LiqResultFree {
    void operator()(liq_result *result) const { liq_result_destroy(result); }
};

uint8_t red(uint32_t colour) { return static_cast<uint8_t>(colour >> 16); }
uint8_t green(uint32_t colour) { return static_cast<uint8_t>(colour >> 8); }
uint8_t blue(uint32_t colour) { return static_cast<uint8_t>(colour); }

[[noreturn]] void quantizerFailed(const char *step)
{
    throw std::runtime_error(std::string("Can't reduce the picture colours to a 256-colour palette (") + step +
                             " failed)");
}

}  // namespace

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
    const auto found = std::lower_bound(m_colours.begin(), m_colours.end(), colour);
    if (found == m_colours.end() || *found != colour)
        throw std::logic_error("PaletteMapping::indexOf: colour was not mapped");
    return m_indices[static_cast<std::size_t>(found - m_colours.begin())];
}

void PaletteMapping::buildExact(const std::vector<ColourCount> &colours)
{
    m_indices.resize(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        m_palette[i * 3] = red(colours[i].colour);
        m_palette[i * 3 + 1] = green(colours[i].colour);
        m_palette[i * 3 + 2] = blue(colours[i].colour);
        m_indices[i] = static_cast<uint8_t>(i);
    }
}

void PaletteMapping::buildQuantized(const std::vector<ColourCount> &colours)
{
    std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), static_cast<int>(kEntries)) != LIQ_OK)
        quantizerFailed("set-up");
    std::unique_ptr<liq_histogram, LiqHistogramFree> histogram(liq_histogram_create(attr.get()));
    if (!histogram)
        quantizerFailed("histogram");

    std::vector<liq_histogram_entry> entries;
    entries.reserve(colours.size());
    for (const ColourCount &entry : colours) {
        const auto weight =
            static_cast<unsigned>(std::min<uint64_t>(entry.pixels, std::numeric_limits<unsigned>::max()));
        entries.push_back({{red(entry.colour), green(entry.colour), blue(entry.colour), 255}, weight});
    }
    if (liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(), static_cast<int>(entries.size()), 0.0) !=
        LIQ_OK)
        quantizerFailed("histogram");

    liq_result *rawResult = nullptr;
    if (liq_histogram_quantize(histogram.get(), attr.get(), &rawResult) != LIQ_OK || !rawResult)
        quantizerFailed("quantization");
    std::unique_ptr<liq_result, LiqResultFree> result(rawResult);
    const liq_palette *quantized = liq_get_palette(result.get());
    if (!quantized || quantized->count == 0 || quantized->count > kEntries)
        quantizerFailed("palette");

    std::vector<std::size_t> nearest(colours.size());
    for (std::size_t c = 0; c < colours.size(); ++c) {
        const int r = red(colours[c].colour), g = green(colours[c].colour), b = blue(colours[c].colour);
        int best = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < quantized->count; ++i) {
            const liq_color &entry = quantized->entries[i];
            const int dr = r - entry.r, dg = g - entry.g, db = b - entry.b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < best) {
                best = distance;
                nearest[c] = i;
            }
        }
    }

    // Entries that no colour maps to are dropped, so every written entry past the used ones is zero.
    std::vector<int> renumbered(quantized->count, -1);
    std::size_t used = 0;
    m_indices.resize(colours.size());
    for (std::size_t c = 0; c < colours.size(); ++c) {
        int &index = renumbered[nearest[c]];
        if (index < 0) {
            const liq_color &entry = quantized->entries[nearest[c]];
            m_palette[used * 3] = entry.r;
            m_palette[used * 3 + 1] = entry.g;
            m_palette[used * 3 + 2] = entry.b;
            index = static_cast<int>(used++);
        }
        m_indices[c] = static_cast<uint8_t>(index);
    }
}

}  // namespace EIF
