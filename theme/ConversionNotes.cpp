/*
 * Finds out what a conversion to a given EIF type would lose by scanning the RGBA pixels, with one
 * scan for gray and one for palette pictures. Other types are not scanned.
 */
#include "ConversionNotes.h"

#include "ColourHistogram.h"
#include "EifTypes.h"

#include <bitset>
#include <memory>

namespace Theme {

namespace {

constexpr std::size_t kPaletteEntries = 256;

std::vector<std::string> grayNotes(const std::vector<uint8_t> &rgba)
{
    bool coloured = false;
    bool transparent = false;
    // Stops early once both losses are found. The `i + 4` bound skips an incomplete last pixel.
    for (std::size_t i = 0; i + 4 <= rgba.size() && !(coloured && transparent); i += 4) {
        coloured = coloured || rgba[i] != rgba[i + 1] || rgba[i + 1] != rgba[i + 2];
        transparent = transparent || rgba[i + 3] != 255;
    }
    std::vector<std::string> notes;
    if (coloured)
        notes.emplace_back("Converted to 8-bit gray");
    if (transparent)
        notes.emplace_back("Transparency flattened");
    return notes;
}

bool hasMoreThanAPaletteOfColours(const std::vector<uint8_t> &rgba)
{
    // One bit per 24-bit colour (2 MB): a single pass that stops at the 257th colour.
    auto seen = std::make_unique<std::bitset<1u << 24>>();
    std::size_t distinct = 0;
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        // Alpha is left out, so pixels that differ only in alpha count as one colour. The value
        // indexes the bitset and must stay below 2^24.
        const uint32_t colour = EIF::ColourHistogram::pack(&rgba[i]);
        if (seen->test(colour))
            continue;
        seen->set(colour);
        // Exactly 256 colours still fit; the 257th ends the scan.
        if (++distinct > kPaletteEntries)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> conversionNotes(int type, const std::vector<uint8_t> &rgba)
{
    if (type == EIF::EIF_TYPE_MONOCHROME)
        return grayNotes(rgba);
    if (type == EIF::EIF_TYPE_MULTICOLOR && hasMoreThanAPaletteOfColours(rgba))
        return {"Reduced to 256 colours"};
    return {};
}

}  // namespace Theme
