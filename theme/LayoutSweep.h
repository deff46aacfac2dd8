#pragma once
// The drawing of stacked opaque rectangles in time proportional to the canvas, not to objects x canvas: a sweep
// from the top row down keeps the objects that cross the current row in a segment tree over the columns, each node
// holding the objects that cover its whole column range. A row is then written run by run, each pixel once, with the
// colour of the topmost object over it; rows between two objects' top or bottom edges are the same and are copied.
// Cost: O(N log N log W) for the N objects and O(W x H) for the pixels, whatever the objects' sizes.

#include <cstdint>
#include <vector>

namespace Theme {

// One rectangle to draw: [left, right) x [top, bottom), clipped to the canvas and not empty, of an opaque colour.
struct SweepBox {
    uint32_t left, top, right, bottom;
    uint8_t r, g, b;
};

// Writes into `rgba` (width x height x 4 bytes, rows top to bottom) the picture of `boxes` painted in the order
// listed (a later box covers an earlier one) over opaque black. Every byte of `rgba` is written. Throws only
// std::bad_alloc.
void sweepBoxes(const std::vector<SweepBox> &boxes, uint32_t width, uint32_t height, uint8_t *rgba);

}  // namespace Theme
