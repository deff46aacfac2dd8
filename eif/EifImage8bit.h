#pragma once

#include "EifImageBase.h"

namespace EIF {

// Type 4 (MONOCHROME): one intensity byte per pixel, shown as (V, V, V, 255). From RGBA:
// V = (299 R + 587 G + 114 B + 500) / 1000, then V = (V * A + 127) / 255.
class EifImage8bit : public EifImageBase {
public:
    EifImage8bit() = default;

    int getType() const override;
    std::unique_ptr<EifImageBase> clone() const override;

protected:
    std::size_t bytesPerPixel() const override;
    void decodeBody(uint32_t width, uint32_t height, const uint8_t *body) override;
    void encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba) override;
    void appendBody(std::vector<uint8_t> &out) const override;
    bool bmpKeepsAlpha() const override;
};

}  // namespace EIF
