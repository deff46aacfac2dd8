/*
 * Builds palettes by running libimagequant on colour counts rather than on an image, and matches
 * single colours to a finished palette. quantizedPalette creates the attributes, the histogram and
 * the result in that order, as each step needs the ones before it; the small deleters let
 * unique_ptr free them on every way out, a throw included. Colours go in as opaque liq_color
 * values and come out packed as 0xRRGGBB, the form nearestEntry compares.
 */
#include "Quantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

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

liq_color liqColour(uint32_t colour)
{
    return {ColourHistogram::red(colour), ColourHistogram::green(colour), ColourHistogram::blue(colour), 255};
}

[[noreturn]] void quantizerFailed(const char *step)
{
    throw std::runtime_error(std::string("Can't reduce the picture colours to a 256-colour palette (") + step +
                             " failed)");
}

}  // namespace

std::vector<uint32_t> quantizedPalette(const std::vector<ColourCount> &colours, const std::vector<uint32_t> &fixed,
                                       std::size_t maxColours)
{
    std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), static_cast<int>(maxColours)) != LIQ_OK)
        quantizerFailed("set-up");
    std::unique_ptr<liq_histogram, LiqHistogramFree> histogram(liq_histogram_create(attr.get()));
    if (!histogram)
        quantizerFailed("histogram");

    std::vector<liq_histogram_entry> entries;
    entries.reserve(colours.size());
    for (const ColourCount &entry : colours) {
        // A plain cast would wrap: with a 32-bit unsigned, 4294967296 pixels would weigh 0. The
        // clamp leaves such a colour at the heaviest weight instead.
        const auto weight =
            static_cast<unsigned>(std::min<uint64_t>(entry.pixels, std::numeric_limits<unsigned>::max()));
        entries.push_back({liqColour(entry.colour), weight});
    }
    if (liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(), static_cast<int>(entries.size()), 0.0) !=
        LIQ_OK)
        quantizerFailed("histogram");
    for (uint32_t colour : fixed) {
        if (liq_histogram_add_fixed_color(histogram.get(), liqColour(colour), 0.0) != LIQ_OK)
            quantizerFailed("fixed colours");
    }

    // The library hands the result over through a raw pointer; the unique_ptr takes ownership once
    // the call has succeeded.
    liq_result *rawResult = nullptr;
    if (liq_histogram_quantize(histogram.get(), attr.get(), &rawResult) != LIQ_OK || !rawResult)
        quantizerFailed("quantization");
    std::unique_ptr<liq_result, LiqResultFree> result(rawResult);
    // The palette belongs to `result`, so its colours are copied out before that is freed on
    // return.
    const liq_palette *quantized = liq_get_palette(result.get());
    if (!quantized || quantized->count == 0 || quantized->count > maxColours)
        quantizerFailed("palette");

    std::vector<uint32_t> palette;
    palette.reserve(quantized->count);
    for (unsigned i = 0; i < quantized->count; ++i) {
        const liq_color &entry = quantized->entries[i];
        // Alpha is dropped; r 18, g 52, b 86 become 0x123456.
        palette.push_back((uint32_t{entry.r} << 16) | (uint32_t{entry.g} << 8) | entry.b);
    }
    return palette;
}

std::size_t nearestEntry(uint32_t colour, const std::vector<uint32_t> &palette)
{
    const int r = ColourHistogram::red(colour), g = ColourHistogram::green(colour), b = ColourHistogram::blue(colour);
    // Squared distances reach at most 3 * 255 * 255 = 195075, so they fit an int and the first
    // entry always replaces this start value.
    int best = std::numeric_limits<int>::max();
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - ColourHistogram::red(palette[i]), dg = g - ColourHistogram::green(palette[i]),
                  db = b - ColourHistogram::blue(palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

}  // namespace EIF
