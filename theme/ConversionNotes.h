#pragma once
// What a picture file loses when it becomes an EIF picture of a given type: short texts for the status bar.

#include <cstdint>
#include <string>
#include <vector>

namespace Theme {

// The notes for converting `rgba` (width*height*4 bytes of R, G, B, A, as loaded from the file) to an EIF picture
// of `type`, in this order:
// - type 4 (8-bit gray): "Converted to 8-bit gray" when a pixel's R, G and B differ; "Transparency flattened"
//   when a pixel is not opaque (type 4 has no alpha: intensity is scaled by alpha);
// - type 7 (8-bit palette): "Reduced to 256 colours" when the picture has more than 256 distinct RGB colours
//   (alpha is kept exactly);
// - type 14 and unknown types: none.
// Empty when nothing is lost. Never throws for a buffer whose size is not a multiple of 4 (the tail is ignored).
std::vector<std::string> conversionNotes(int type, const std::vector<uint8_t> &rgba);

}  // namespace Theme
