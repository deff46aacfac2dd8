#pragma once
// Artwork-like pictures for sample themes: gradients, shapes with anti-aliased edges, transparency.

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace Theme {

// 256 RGB entries: four ramps of 64 shades between two colours each.
using SamplePalette = std::array<uint8_t, 768>;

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
                              // on it, so a type-7 block can be swapped after rendering)
};

// A palette of four random ramps made from `seed`.
SamplePalette makeSamplePalette(uint64_t seed);

// `palette` with every entry that `used` does not mark set to zero bytes, as type-7 streams store it.
SamplePalette zeroUnusedEntries(SamplePalette palette, const PaletteUse &used);

// The palette entries the pixels of a type-7 EIF stream (as renderSampleEif writes it) refer to; transparent
// pixels count too. Nothing for streams of other types or streams without pixels.
PaletteUse usedPaletteEntries(const std::vector<uint8_t> &eif);

// Overwrites the palette block (bytes 16 to 783) of a type-7 EIF stream. Throws std::invalid_argument when `eif`
// is not a type-7 stream long enough to hold the block.
void setPaletteBlock(std::vector<uint8_t> &eif, const SamplePalette &palette);

// Renders the picture and returns its EIF byte stream (header, palette block for type 7, pixels). Deterministic.
std::vector<uint8_t> renderSampleEif(const ArtworkRecipe &recipe);

}  // namespace Theme
