#pragma once
// Artwork-like pictures for sample themes: gradients, shapes with anti-aliased edges, transparency.

#include "EifImage16bit.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace Theme {

// 256 RGB entries: four ramps of 64 shades between two colours each. The layout of a type-7 palette block.
using SamplePalette = EIF::EifImage16bit::Palette;

// Which of the 256 palette entries some pixel refers to.
using PaletteUse = std::bitset<256>;

enum class ArtworkKind { Background, Gauge, Panel, Needle, Icon };

struct ArtworkRecipe {
    ArtworkKind kind = ArtworkKind::Icon;
    uint8_t type = 14;  // EIF type 4, 7 or 14
    uint16_t width = 1;
    uint16_t height = 1;
    uint64_t seed = 0;        // shapes and noise
    SamplePalette palette{};  // colours; for type 7 also the stream's palette block (indices do not depend
                              // on it, so a type-7 block can be chosen after drawing)
};

// A palette of four random ramps made from `seed`.
SamplePalette makeSamplePalette(uint64_t seed);

// `palette` with every entry that `used` does not mark set to zero bytes, as type-7 streams store it.
SamplePalette zeroUnusedEntries(SamplePalette palette, const PaletteUse &used);

// Draws the picture, rows top to bottom: for type 7 a palette index and an alpha byte per pixel, otherwise
// R, G, B, A (straight alpha). Deterministic.
std::vector<uint8_t> drawSampleArtwork(const ArtworkRecipe &recipe);

// The palette entries that type-7 pixels as drawSampleArtwork draws them refer to; transparent pixels count too.
PaletteUse usedPaletteEntries(const std::vector<uint8_t> &indexedPixels);

// The EIF byte stream of pixels drawn for `recipe`, made by the codec; a type-7 stream gets `recipe.palette` as
// its palette block. Throws std::runtime_error when the pixels do not fit the recipe's size and type.
std::vector<uint8_t> encodeSampleArtwork(const ArtworkRecipe &recipe, const std::vector<uint8_t> &pixels);

}  // namespace Theme
