#pragma once
// The largest picture that any program of this project decodes. A picture archive of a few hundred kilobytes can
// declare 65535 x 65535 pixels; decoding such a picture would take gigabytes, so every decode (EIF streams, BMP and
// PNG files) measures the picture first and refuses one above this limit before it allocates its pixels.

#include <cstdint>
#include <string>

namespace EIF {

// 32 megapixels (32 x 1024 x 1024): four times a 3840 x 2160 screen, far above any cluster display.
constexpr uint64_t kMaxPicturePixels = 32ull * 1024 * 1024;

// Whether a picture of width x height pixels is within kMaxPicturePixels.
bool fitsPictureLimit(uint32_t width, uint32_t height);

// "<width> x <height> is larger than the 32-megapixel limit"
std::string pictureLimitMessage(uint32_t width, uint32_t height);

// Throws std::runtime_error pictureLimitMessage(width, height) when the picture does not fit the limit.
void checkPictureLimit(uint32_t width, uint32_t height);

}  // namespace EIF
