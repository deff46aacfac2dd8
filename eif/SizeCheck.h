#pragma once

#include <cstdint>
#include <functional>

namespace EIF {

// Called by the BMP and PNG readers with a file's width and height as soon as its header is read, before any pixel
// is decoded; it throws to refuse the file (e.g. a replacement of the wrong size), so that a refused file costs no
// more than its header.
using SizeCheck = std::function<void(uint32_t width, uint32_t height)>;

}  // namespace EIF
