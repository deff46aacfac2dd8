#pragma once
// Artwork-like pictures for sample themes: gradients, shapes with anti-aliased edges, transparency.

#include <array>
#include <cstdint>
#include <vector>

namespace Theme {

// 256 RGB entries: four ramps of 64 shades between two colours each.
using SamplePalette = std::array<uint8_t, 768>;

enum class ArtworkKind { Background, Gauge, Panel, Needle, Icon };

struct ArtworkRecipe {
    ArtworkKind kind = ArtworkKind::Icon;
    uint8_t type = 14;              // EIF type 4, 7 or 14
    uint16_t width = 1;
    uint16_t height = 1;
    uint64_t seed = 0;              // shapes and noise
    SamplePalette palette{};        // colours; for type 7 also the stream's palette block
};

// A palette of four random ramps made from `seed`.
SamplePalette makeSamplePalette(uint64_t seed);

// Renders the picture and returns its EIF byte stream (header, palette block for type 7, pixels). Deterministic.
std::vector<uint8_t> renderSampleEif(const ArtworkRecipe &recipe);

}  // namespace Theme
