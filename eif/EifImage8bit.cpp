/*
 * Reduces RGBA to one grey value per pixel and at once expands it to opaque grey RGBA, the only
 * form kept. R, G and B are therefore equal, and appendBody() recovers the stored byte from R
 * alone.
 */
#include "EifImage8bit.h"

#include <cstring>

namespace EIF {

namespace {

// The added 500 and 127 make the divisions round instead of truncate. Pure red at alpha 128 gives
// (76245 + 500) / 1000 = 76, then (76 * 128 + 127) / 255 = 38; alpha 0 gives black.
uint8_t intensityOf(const uint8_t *rgba)
{
    const uint32_t luma = (299u * rgba[0] + 587u * rgba[1] + 114u * rgba[2] + 500u) / 1000u;
    return static_cast<uint8_t>((luma * rgba[3] + 127u) / 255u);
}

std::vector<uint8_t> greyToRgba(const uint8_t *intensity, std::size_t count)
{
    std::vector<uint8_t> rgba(count * 4);
    uint8_t *out = rgba.data();
    for (std::size_t i = 0; i < count; ++i, out += 4) {
        const uint8_t pixel[4] = {intensity[i], intensity[i], intensity[i], 255};
        std::memcpy(out, pixel, 4);
    }
    return rgba;
}

}  // namespace

int EifImage8bit::getType() const { return EIF_TYPE_MONOCHROME; }

std::unique_ptr<EifImageBase> EifImage8bit::clone() const { return std::make_unique<EifImage8bit>(*this); }

std::size_t EifImage8bit::bytesPerPixel() const { return 1; }

void EifImage8bit::decodeBody(uint32_t width, uint32_t height, const uint8_t *body)
{
    commitRgba(width, height, greyToRgba(body, std::size_t{width} * height));
}

void EifImage8bit::encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    std::vector<uint8_t> intensity(rgba.size() / 4);
    for (std::size_t i = 0; i < intensity.size(); ++i)
        intensity[i] = intensityOf(&rgba[i * 4]);
    commitRgba(width, height, greyToRgba(intensity.data(), intensity.size()));
}

void EifImage8bit::appendBody(std::vector<uint8_t> &out) const
{
    const std::vector<uint8_t> &rgba = getRgbaData();
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        out.push_back(rgba[i]);
}

// Alpha is 255 in every pixel, so a BMP without it loses nothing.
bool EifImage8bit::bmpKeepsAlpha() const { return false; }

}  // namespace EIF
