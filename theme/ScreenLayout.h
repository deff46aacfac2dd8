#pragma once
// The objects table drawn as the screen it describes: every object a filled rectangle of its colour, stacked by
// Z-index. The editor's screen view and the tool's render-layout both draw through these functions, and a click
// picks the object the drawing shows on top, so the picture, the visibility answer and the hit test never disagree.

#include "ImageSection.h"
#include "RgbaPicture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Theme {

using HeaderRecords = std::vector<ImageSection::HeaderRecord>;

// The largest canvas side that renderLayout draws, in pixels.
constexpr uint64_t kMaxLayoutSide = 16384;

// A canvas size in pixels. 64 bits wide, so the extent of any table (X + Width reaches 2^33 - 2) is exact.
struct LayoutSize {
    uint64_t width = 1;
    uint64_t height = 1;
};

// A canvas with a side above kMaxLayoutSide. what() is "Layout too large: W x H (objects reach beyond 16384
// pixels); give --width and --height"; `size` is the refused canvas, for callers that word their own message.
class LayoutTooLarge : public std::runtime_error {
public:
    explicit LayoutTooLarge(LayoutSize refused);
    LayoutSize size;
};

// The smallest canvas that holds every object: the largest X + Width by the largest Y + Height over `records`, at
// least 1 x 1 (an empty table gives 1 x 1). Not limited to kMaxLayoutSide. Never throws.
LayoutSize layoutExtent(const HeaderRecords &records);

// The rows of `records` in the order they are painted: ascending Z-index, rows of equal Z-index in table order, so
// the last row listed lies on top. Throws only std::bad_alloc.
std::vector<size_t> paintOrder(const HeaderRecords &records);

// Whether `record` draws at least one pixel on a canvas of `size`: Width and Height above 0, X below the canvas
// width and Y below its height. Objects painted over it do not count, so a covered object is still visible.
// Never throws.
bool visibleOnCanvas(const ImageSection::HeaderRecord &record, LayoutSize size);

// Throws what renderLayout throws for a canvas of `size` it refuses (LayoutTooLarge, std::invalid_argument), so that a
// caller can refuse before it draws anything.
void checkLayoutCanvas(LayoutSize size);

// The drawing of `records` on a canvas of `size`, as R, G, B, A rows top to bottom. Every pixel starts opaque black
// (0, 0, 0, 255); each object in paintOrder fills x in [X, X + Width) and y in [Y, Y + Height), clipped to the
// canvas, with (R, G, B, 255). Nothing else is drawn and nothing is blended. Time and memory grow with the canvas's
// pixels and the number of objects, never with their product: every pixel is written once.
// Throws LayoutTooLarge when a side exceeds kMaxLayoutSide, std::invalid_argument "Layout canvas must be at least
// 1 x 1" when a side is 0.
EIF::RgbaPicture renderLayout(const HeaderRecords &records, LayoutSize size);

// The row of the object that renderLayout(records, size) paints last at pixel (x, y): the highest Z-index among the
// objects whose clipped rectangle holds the pixel, the later row among equal ones. None for a pixel outside the
// canvas (negative coordinates included) or where only the black background shows. Never throws.
std::optional<size_t> topmostObjectAt(const HeaderRecords &records, LayoutSize size, int64_t x, int64_t y);

// The rows of every object whose clipped rectangle holds pixel (x, y) on a canvas of `size`, the topmost first (the
// reverse of paintOrder), so that the first is topmostObjectAt's answer. Empty outside the canvas. Throws only
// std::bad_alloc.
std::vector<size_t> objectsAt(const HeaderRecords &records, LayoutSize size, int64_t x, int64_t y);

}  // namespace Theme
