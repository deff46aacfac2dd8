#pragma once
// The perceptual quantizer (libimagequant) as the palettes of this codec use it, and the nearest-colour rule that
// maps colours onto a palette.

#include "ColourHistogram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace EIF {

// A palette of at most `maxColours` (2 to 256) colours (packed 0xRRGGBB) for `colours`, weighted by their pixel
// counts. The `fixed` colours (at most maxColours - 1 of them) are offered to the quantizer as entries it must keep,
// so that it places the others around them; the result may hold them. Throws std::runtime_error "Can't reduce the
// picture colours to a 256-colour palette (<step> failed)" when the quantizer fails.
std::vector<uint32_t> quantizedPalette(const std::vector<ColourCount> &colours, const std::vector<uint32_t> &fixed,
                                       std::size_t maxColours);

// The position in `palette` (not empty) of the colour nearest to `colour` by squared RGB distance; the first of
// equally near ones.
std::size_t nearestEntry(uint32_t colour, const std::vector<uint32_t> &palette);

}  // namespace EIF
