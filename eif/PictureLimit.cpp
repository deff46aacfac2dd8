/*
 * Compares a picture's pixel count with the limit and turns an excess into an exception.
 */
#include "PictureLimit.h"

#include <stdexcept>

namespace EIF {

// Widened before multiplying: in 32 bits 65536 x 65536 would wrap to 0 and pass.
bool fitsPictureLimit(uint32_t width, uint32_t height) { return uint64_t{width} * height <= kMaxPicturePixels; }

std::string pictureLimitMessage(uint32_t width, uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " is larger than the 32-megapixel limit";
}

void checkPictureLimit(uint32_t width, uint32_t height)
{
    if (!fitsPictureLimit(width, height))
        throw std::runtime_error(pictureLimitMessage(width, height));
}

}  // namespace EIF
