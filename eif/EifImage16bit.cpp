/*
 * Keeps each picture in two forms: palette plus index and alpha pairs, which go into the EIF
 * stream, and the expanded RGBA held by the base class. Decoded streams, encoded RGBA and
 * setIndexedData() all end in assign(), which derives the RGBA from the pairs and so keeps both
 * forms in step. For RGBA input, a histogram feeds a PaletteMapping that supplies the palette and
 * the index of each colour; getRgbaData() then returns the palette's colours, not the input's.
 */
#include "EifImage16bit.h"

#include "ColourHistogram.h"
#include "EifHeader.h"
#include "PaletteMapping.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace EIF {

static_assert(EifImage16bit::kPaletteBlockSize == PaletteMapping::kEntries * 3, "palette layouts differ");
// decodeBody() skips this many bytes to reach the pixels, while the stream size check counts the
// header's constant, so the two must agree.
static_assert(EifImage16bit::kPaletteBlockSize == EifHeader::kPaletteBlockSize, "palette block sizes differ");

int EifImage16bit::getType() const { return EIF_TYPE_MULTICOLOR; }

std::unique_ptr<EifImageBase> EifImage16bit::clone() const { return std::make_unique<EifImage16bit>(*this); }

const EifImage16bit::Palette &EifImage16bit::palette() const { return m_palette; }

const std::vector<uint8_t> &EifImage16bit::indexedPixels() const { return m_pixels; }

void EifImage16bit::setIndexedData(uint32_t width, uint32_t height, const Palette &palette,
                                   const std::vector<uint8_t> &pixels)
{
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        throw std::runtime_error("Picture size " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is out of range: width and height must be 1 to 65535");
    // Widened before multiplying, because 65535 * 65535 * 2 does not fit in 32 bits.
    const std::size_t expected = std::size_t{width} * height * 2;
    if (pixels.size() != expected)
        throw std::runtime_error("Indexed pixel data has " + std::to_string(pixels.size()) + " bytes; a " +
                                 std::to_string(width) + "x" + std::to_string(height) + " picture needs " +
                                 std::to_string(expected));
    assign(width, height, palette, std::vector<uint8_t>(pixels));
}

std::size_t EifImage16bit::bytesPerPixel() const { return 2; }

std::size_t EifImage16bit::paletteBlockSize() const { return kPaletteBlockSize; }

// No length is passed: body must hold the palette block and width * height * 2 bytes, which
// loadEif() checks before the call.
void EifImage16bit::decodeBody(uint32_t width, uint32_t height, const uint8_t *body)
{
    Palette palette;
    std::copy(body, body + kPaletteBlockSize, palette.begin());
    const uint8_t *pixels = body + kPaletteBlockSize;
    assign(width, height, palette, std::vector<uint8_t>(pixels, pixels + std::size_t{width} * height * 2));
}

void EifImage16bit::encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    ColourHistogram histogram;
    histogram.add(rgba);
    const PaletteMapping mapping(histogram.entries());
    assign(width, height, mapping.palette(), indexPixels(rgba, mapping));
}

void EifImage16bit::appendBody(std::vector<uint8_t> &out) const
{
    out.insert(out.end(), m_palette.begin(), m_palette.end());
    out.insert(out.end(), m_pixels.begin(), m_pixels.end());
}

// Four bytes become two: 255, 0, 0, 128 is looked up as 0xFF0000 and gives that colour's index,
// followed by 128.
std::vector<uint8_t> EifImage16bit::indexPixels(const std::vector<uint8_t> &rgba, const PaletteMapping &mapping)
{
    std::vector<uint8_t> pixels(rgba.size() / 2);
    for (std::size_t i = 0, o = 0; i + 3 < rgba.size(); i += 4, o += 2) {
        pixels[o] = mapping.indexOf(ColourHistogram::pack(&rgba[i]));
        pixels[o + 1] = rgba[i + 3];
    }
    return pixels;
}

void EifImage16bit::assign(uint32_t width, uint32_t height, const Palette &palette, std::vector<uint8_t> &&pixels)
{
    // Each entry as the 4 bytes R, G, B, 0 in memory order, so a pixel takes its colour in one copy.
    std::array<std::array<uint8_t, 4>, kPaletteEntries> colours;
    for (std::size_t entry = 0; entry < kPaletteEntries; ++entry)
        colours[entry] = {palette[entry * 3], palette[entry * 3 + 1], palette[entry * 3 + 2], 0};
    std::vector<uint8_t> rgba(pixels.size() * 2);
    const uint8_t *in = pixels.data();
    uint8_t *out = rgba.data();
    for (std::size_t count = pixels.size() / 2; count > 0; --count, in += 2, out += 4) {
        // An index byte is at most 255, so it needs no range check against the 256 entries. The
        // copy also writes the entry's 0 as the fourth byte, so the alpha must be stored after it.
        std::memcpy(out, colours[in[0]].data(), 4);
        out[3] = in[1];
    }
    // Nothing below throws, so a failure above leaves the picture unchanged.
    m_palette = palette;
    m_pixels = std::move(pixels);
    commitRgba(width, height, std::move(rgba));
}

}  // namespace EIF
