// The drawing of an objects table (render-layout and the editor's Screen tab) on arbitrary tables and canvases: the
// first 8 bytes are the canvas width and height (little-endian), every following 24 bytes one record. A canvas the
// drawing refuses is refused before anything is drawn; a drawn canvas shows at every pixel the colour of the object
// that the hit test finds on top there, and on small canvases is exactly what painting the objects one over the
// other gives.
#include "PngCodec.h"
#include "ScreenLayout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint64_t kMostPixelsDrawn = uint64_t{1} << 22;    // larger canvases are only checked for refusal
constexpr uint64_t kMostPaintedPixels = uint64_t{1} << 24;  // objects x pixels for the painter's reference

Theme::HeaderRecords recordsOf(const uint8_t *data, size_t size)
{
    Theme::HeaderRecords records;
    for (; size >= 24; data += 24, size -= 24) {
        ImageSection::HeaderRecord record;
        std::memcpy(&record.width, data, 4);
        std::memcpy(&record.height, data + 4, 4);
        std::memcpy(&record.x, data + 8, 4);
        std::memcpy(&record.y, data + 12, 4);
        record.type = data[16];
        record.zIndex = data[17];
        record.intensity = data[18];
        record.r = data[19];
        record.g = data[20];
        record.b = data[21];
        record.palette = data[22];
        record.reserved = data[23];
        records.push_back(record);
    }
    return records;
}

std::vector<uint8_t> painted(const Theme::HeaderRecords &records, Theme::LayoutSize size)
{
    std::vector<uint8_t> rgba;
    for (uint64_t pixel = 0; pixel < size.width * size.height; ++pixel)
        rgba.insert(rgba.end(), {0, 0, 0, 255});
    for (size_t row : Theme::paintOrder(records)) {
        const auto &record = records[row];
        for (uint64_t y = record.y; y < std::min(uint64_t{record.y} + record.height, size.height); ++y)
            for (uint64_t x = record.x; x < std::min(uint64_t{record.x} + record.width, size.width); ++x) {
                uint8_t *at = &rgba[(y * size.width + x) * 4];
                at[0] = record.r;
                at[1] = record.g;
                at[2] = record.b;
            }
    }
    return rgba;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    uint32_t width = 0, height = 0;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    const Theme::HeaderRecords records = recordsOf(data + 8, size - 8);
    const Theme::LayoutSize canvas{width, height};

    bool refused = false;
    try {
        Theme::checkLayoutCanvas(canvas);
    } catch (const std::exception &) {
        refused = true;
    }
    if (refused || width * uint64_t{height} > kMostPixelsDrawn) {
        try {
            Theme::renderLayout(records, {std::max<uint64_t>(width, Theme::kMaxLayoutSide + 1), height});
            std::abort();  // a side above the limit must be refused, whatever the table
        } catch (const Theme::LayoutTooLarge &) {
        }
        return 0;
    }
    try {
        EIF::PngCodec::checkWritableSize(width, height);
    } catch (const std::runtime_error &) {
        std::abort();  // every canvas drawn here can be written
    }

    const EIF::RgbaPicture picture = Theme::renderLayout(records, canvas);
    if (picture.width != width || picture.height != height || picture.rgba.size() != uint64_t{width} * height * 4)
        std::abort();
    for (uint64_t probe = 0; probe < 16; ++probe) {
        const uint64_t x = (probe * 7919 + records.size()) % width;
        const uint64_t y = (probe * 104729 + size) % height;
        const auto top = Theme::topmostObjectAt(records, canvas, int64_t(x), int64_t(y));
        const uint8_t *pixel = &picture.rgba[(y * width + x) * 4];
        const uint8_t expected[4] = {top ? records[*top].r : uint8_t(0), top ? records[*top].g : uint8_t(0),
                                     top ? records[*top].b : uint8_t(0), 255};
        if (std::memcmp(pixel, expected, 4) != 0 || (top && !Theme::visibleOnCanvas(records[*top], canvas)))
            std::abort();
    }
    if (uint64_t{width} * height * (records.size() + 1) <= kMostPaintedPixels &&
        picture.rgba != painted(records, canvas))
        std::abort();
    return 0;
}
