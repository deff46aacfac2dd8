#pragma once

#include "EifImageBase.h"

#include <array>

namespace EIF {

class PaletteMapping;

// Type 7 (MULTICOLOR): a 256-entry RGB palette and, per pixel, a palette index and an alpha byte.
// From RGBA the alpha is kept exactly and the colours are reduced to at most 256 entries; with at most
// 256 distinct colours the reduction is exact. Copyable by value.
class EifImage16bit : public EifImageBase {
public:
    static constexpr std::size_t kPaletteEntries = 256;
    static constexpr std::size_t kPaletteBlockSize = kPaletteEntries * 3;
    using Palette = std::array<uint8_t, kPaletteBlockSize>;

    EifImage16bit() = default;

    int getType() const override;
    std::unique_ptr<EifImageBase> clone() const override;

    // The palette block: 256 entries of R, G, B.
    const Palette &palette() const;

    // The pixel data as stored in EIF: palette index, alpha; 2 bytes per pixel, rows top to bottom.
    const std::vector<uint8_t> &indexedPixels() const;

    // Sets the picture from a palette and indexed pixels (width*height*2 bytes of index, alpha).
    // Throws when a side is 0 or above 65535 or the pixel buffer has the wrong size.
    void setIndexedData(uint32_t width, uint32_t height, const Palette &palette, const std::vector<uint8_t> &pixels);

    // Index, alpha pairs for RGBA pixels whose colours are all in the mapping.
    static std::vector<uint8_t> indexPixels(const std::vector<uint8_t> &rgba, const PaletteMapping &mapping);

protected:
    std::size_t bytesPerPixel() const override;
    std::size_t paletteBlockSize() const override;
    void decodeBody(uint32_t width, uint32_t height, const uint8_t *body) override;
    void encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba) override;
    void appendBody(std::vector<uint8_t> &out) const override;

private:
    void assign(uint32_t width, uint32_t height, const Palette &palette, std::vector<uint8_t> &&pixels);

    Palette m_palette{};
    std::vector<uint8_t> m_pixels;
};

}  // namespace EIF
