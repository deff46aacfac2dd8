/*
 * Turns the objects table into a picture and answers which objects lie under a pixel. Drawing,
 * visibility and hit tests all clip a record with the same helper, so they agree on the pixels an
 * object covers. To draw, the canvas is checked, the rows are put in paint order, and the clipped
 * boxes go in that order to the sweep, which fills the pixel buffer. The hit tests skip the canvas
 * check and work on the table directly, with the same rule for ties.
 */
#include "ScreenLayout.h"

#include "LayoutSweep.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace Theme {

namespace {

// The pixels an object covers on the canvas: [left, right) x [top, bottom), empty when it draws nothing.
struct PixelBox {
    uint64_t left, top, right, bottom;

    bool empty() const { return left >= right || top >= bottom; }
    bool contains(uint64_t x, uint64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

PixelBox clippedBox(const ImageSection::HeaderRecord &record, LayoutSize size)
{
    // The sums are made in 64 bits so that X + Width cannot wrap. Both edges are cut to the
    // canvas: at width 100, X 90 with Width 30 gives [90, 100), while X 120 gives [100, 100),
    // which counts as empty.
    return {std::min<uint64_t>(record.x, size.width), std::min<uint64_t>(record.y, size.height),
            std::min(uint64_t{record.x} + record.width, size.width),
            std::min(uint64_t{record.y} + record.height, size.height)};
}

std::string tooLargeMessage(LayoutSize size)
{
    return "Layout too large: " + std::to_string(size.width) + " x " + std::to_string(size.height) +
           " (objects reach beyond " + std::to_string(kMaxLayoutSide) + " pixels); give --width and --height";
}

}  // namespace

LayoutTooLarge::LayoutTooLarge(LayoutSize refused) : std::runtime_error(tooLargeMessage(refused)), size(refused) {}

LayoutSize layoutExtent(const HeaderRecords &records)
{
    // Starts at the default 1 x 1, so an empty table or objects of no size at the origin still
    // give a canvas that checkLayoutCanvas accepts.
    LayoutSize extent;
    for (const auto &record : records) {
        extent.width = std::max(extent.width, uint64_t{record.x} + record.width);
        extent.height = std::max(extent.height, uint64_t{record.y} + record.height);
    }
    return extent;
}

std::vector<size_t> paintOrder(const HeaderRecords &records)
{
    std::vector<size_t> order(records.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stability matters: rows of equal Z-index must stay in table order, which the hit tests rely
    // on when they let the later row win.
    std::stable_sort(order.begin(), order.end(),
                     [&records](size_t a, size_t b) { return records[a].zIndex < records[b].zIndex; });
    return order;
}

bool visibleOnCanvas(const ImageSection::HeaderRecord &record, LayoutSize size)
{
    return !clippedBox(record, size).empty();
}

void checkLayoutCanvas(LayoutSize size)
{
    // The upper limit is tested first, so 0 x 20000 is reported as too large and not as an empty
    // canvas.
    if (size.width > kMaxLayoutSide || size.height > kMaxLayoutSide)
        throw LayoutTooLarge(size);
    if (size.width == 0 || size.height == 0)
        throw std::invalid_argument("Layout canvas must be at least 1 x 1");
}

EIF::RgbaPicture renderLayout(const HeaderRecords &records, LayoutSize size)
{
    // Must come before the narrowing casts and the allocation below: with both sides at most
    // 16384, coordinates fit 32 bits and the buffer is at most 16384 * 16384 * 4 = 2^30 bytes.
    checkLayoutCanvas(size);
    std::vector<SweepBox> boxes;
    for (size_t row : paintOrder(records)) {
        const PixelBox box = clippedBox(records[row], size);
        if (!box.empty())
            boxes.push_back({uint32_t(box.left), uint32_t(box.top), uint32_t(box.right), uint32_t(box.bottom),
                             records[row].r, records[row].g, records[row].b});
    }
    EIF::RgbaPicture picture;
    picture.width = static_cast<uint32_t>(size.width);
    picture.height = static_cast<uint32_t>(size.height);
    picture.rgba.resize(size.width * size.height * 4);
    sweepBoxes(boxes, picture.width, picture.height, picture.rgba.data());
    return picture;
}

std::optional<size_t> topmostObjectAt(const HeaderRecords &records, LayoutSize size, int64_t x, int64_t y)
{
    if (x < 0 || y < 0)
        return std::nullopt;
    std::optional<size_t> topmost;
    for (size_t row = 0; row < records.size(); ++row) {
        // A later row wins a tie, as it is painted later.
        if (clippedBox(records[row], size).contains(uint64_t(x), uint64_t(y)) &&
            (!topmost || records[row].zIndex >= records[*topmost].zIndex))
            topmost = row;
    }
    return topmost;
}

std::vector<size_t> objectsAt(const HeaderRecords &records, LayoutSize size, int64_t x, int64_t y)
{
    std::vector<size_t> rows;
    if (x < 0 || y < 0)
        return rows;
    // Painted last is on top: the higher Z-index, the later row among equal ones.
    for (size_t row = records.size(); row-- > 0;)
        if (clippedBox(records[row], size).contains(uint64_t(x), uint64_t(y)))
            rows.push_back(row);
    // The rows were gathered last to first, and the stable sort keeps that among equals. Z-indexes
    // 5, 1, 5 are gathered as rows 2, 1, 0 and come out as 2, 0, 1.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return records[a].zIndex > records[b].zIndex; });
    return rows;
}

}  // namespace Theme
