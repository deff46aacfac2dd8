/*
 * Stores pixels as the R, G, B, A bytes themselves, so the base class's RGBA buffer is the only
 * copy and nothing is converted on the way in or out.
 */
#include "EifImage32bit.h"

namespace EIF {

int EifImage32bit::getType() const { return EIF_TYPE_SUPERCOLOR; }

std::unique_ptr<EifImageBase> EifImage32bit::clone() const { return std::make_unique<EifImage32bit>(*this); }

std::size_t EifImage32bit::bytesPerPixel() const { return 4; }

// The caller must have checked that body holds width * height * 4 bytes.
void EifImage32bit::decodeBody(uint32_t width, uint32_t height, const uint8_t *body)
{
    commitRgba(width, height, std::vector<uint8_t>(body, body + std::size_t{width} * height * 4));
}

void EifImage32bit::encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    commitRgba(width, height, std::vector<uint8_t>(rgba));
}

void EifImage32bit::appendBody(std::vector<uint8_t> &out) const
{
    const std::vector<uint8_t> &rgba = getRgbaData();
    out.insert(out.end(), rgba.begin(), rgba.end());
}

}  // namespace EIF
