#pragma once

#include "EifImageBase.h"

namespace EIF {

// Type 14 (SUPERCOLOR): R, G, B, A per pixel, stored as they are.
class EifImage32bit : public EifImageBase {
public:
    EifImage32bit() = default;

    int getType() const override;
    std::unique_ptr<EifImageBase> clone() const override;

protected:
    std::size_t bytesPerPixel() const override;
    void decodeBody(uint32_t width, uint32_t height, const uint8_t *body) override;
    void encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba) override;
    void appendBody(std::vector<uint8_t> &out) const override;
};

}  // namespace EIF
