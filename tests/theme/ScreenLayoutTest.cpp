// The objects table drawn as the screen: exact pixels of small hand-made tables, the canvas limits, and the
// visibility answer and hit test checked against the drawing itself.

#include "ScreenLayout.h"
#include "LimitedChild.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <string>

using testsupport::errorOf;
using Theme::HeaderRecords;
using Theme::LayoutSize;

namespace {

constexpr uint32_t kFar = 0xFFFFFFFF;

// Colours by letter, so an expected picture reads as a grid. 'K' is the black background.
const std::map<char, std::array<uint8_t, 3>> kColours = {
    {'K', {0, 0, 0}}, {'R', {255, 0, 0}}, {'G', {0, 255, 0}}, {'B', {0, 0, 255}}, {'W', {255, 255, 255}},
};

ImageSection::HeaderRecord object(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t zIndex, char colour)
{
    const auto &rgb = kColours.at(colour);
    // Type, intensity and palette are set to show that the drawing ignores them.
    return {width, height, x, y, 9, zIndex, 7, rgb[0], rgb[1], rgb[2], 3, 0};
}

// The RGBA bytes of a grid of colour letters, rows top to bottom.
std::vector<uint8_t> pixelsOf(const std::vector<std::string> &grid)
{
    std::vector<uint8_t> rgba;
    for (const auto &line : grid)
        for (char letter : line) {
            const auto &rgb = kColours.at(letter);
            rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
    return rgba;
}

// The colour letter of every pixel of `picture`, for readable failure messages.
std::vector<std::string> gridOf(const EIF::RgbaPicture &picture)
{
    std::vector<std::string> grid(picture.height);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint8_t *pixel = &picture.rgba[(size_t{y} * picture.width + x) * 4];
            char letter = '?';
            for (const auto &[name, rgb] : kColours)
                if (std::equal(rgb.begin(), rgb.end(), pixel) && pixel[3] == 255)
                    letter = name;
            grid[y] += letter;
        }
    return grid;
}

struct DrawingCase {
    const char *what;
    HeaderRecords records;
    std::vector<std::string> expected;  // its size is the canvas; the default extent unless `canvas` is given
    std::optional<LayoutSize> canvas = std::nullopt;
};

const std::vector<DrawingCase> &drawingCases()
{
    static const std::vector<DrawingCase> cases = {
        {"an empty table is one black pixel", {}, {"K"}},
        {"a higher Z-index lies on top although its row comes first",
         {object(0, 0, 3, 2, 5, 'R'), object(1, 1, 3, 2, 1, 'G')},
         {"RRRK", "RRRG", "KGGG"}},
        {"equal Z-indexes: the later row lies on top",
         {object(0, 0, 2, 2, 4, 'R'), object(1, 1, 2, 2, 4, 'G'), object(1, 0, 1, 3, 4, 'B')},
         {"RBK", "RBG", "KBG"}},
        {"sorting by Z-index keeps table order within a Z-index",
         {object(0, 0, 3, 1, 8, 'G'), object(0, 0, 4, 1, 2, 'R'), object(0, 0, 1, 1, 8, 'B'),
          object(0, 0, 4, 1, 2, 'W')},
         {"BGGW"}},
        {"objects are clipped at the canvas edge",
         {object(1, 1, 5, 5, 0, 'R'), object(4, 0, 1, 1, 0, 'G'), object(0, 3, 1, 1, 0, 'B')},
         {"KKKK", "KRRR", "KRRR"},
         LayoutSize{4, 3}},
        {"X + Width beyond 32 bits still reaches the edge", {object(1, 0, kFar, 1, 0, 'R')}, {"KRR"}, LayoutSize{3, 1}},
        {"an object far outside draws nothing", {object(kFar, kFar, kFar, kFar, 0, 'R')}, {"KK"}, LayoutSize{2, 1}},
        {"width or height 0 draws nothing, even on top",
         {object(0, 0, 3, 2, 0, 'R'), object(0, 0, 0, 2, 9, 'G'), object(1, 0, 2, 0, 9, 'B')},
         {"RRR", "RRR"}},
        {"zero-sized objects still count in the extent",
         {object(0, 0, 1, 1, 0, 'R'), object(3, 2, 0, 0, 0, 'G')},
         {"RKK", "KKK"}},
        {"a canvas larger than the extent stays black outside the objects",
         {object(0, 0, 1, 1, 0, 'W')},
         {"WK", "KK"},
         LayoutSize{2, 2}},
    };
    return cases;
}

// The painter's algorithm, pixel by pixel: every object in paint order overwrites what lies under it. Slow (objects
// x canvas), and plainly right; the drawing must give exactly its bytes.
EIF::RgbaPicture paintedOneByOne(const HeaderRecords &records, LayoutSize size)
{
    EIF::RgbaPicture picture{uint32_t(size.width), uint32_t(size.height), {}};
    for (uint64_t pixel = 0; pixel < size.width * size.height; ++pixel)
        picture.rgba.insert(picture.rgba.end(), {0, 0, 0, 255});
    for (size_t row : Theme::paintOrder(records)) {
        const ImageSection::HeaderRecord &record = records[row];
        for (uint64_t y = record.y; y < std::min(uint64_t{record.y} + record.height, size.height); ++y)
            for (uint64_t x = record.x; x < std::min(uint64_t{record.x} + record.width, size.width); ++x) {
                uint8_t *at = &picture.rgba[(y * size.width + x) * 4];
                at[0] = record.r;
                at[1] = record.g;
                at[2] = record.b;
            }
    }
    return picture;
}

LayoutSize canvasOf(const DrawingCase &c) { return c.canvas.value_or(Theme::layoutExtent(c.records)); }

TEST(ScreenLayout, DrawsExactPixels)
{
    for (const auto &c : drawingCases()) {
        const LayoutSize size = canvasOf(c);
        ASSERT_EQ(size.height, c.expected.size()) << c.what;
        ASSERT_EQ(size.width, c.expected[0].size()) << c.what;
        const EIF::RgbaPicture picture = Theme::renderLayout(c.records, size);
        EXPECT_EQ(picture.width, size.width) << c.what;
        EXPECT_EQ(picture.height, size.height) << c.what;
        EXPECT_EQ(gridOf(picture), c.expected) << c.what;
        EXPECT_EQ(picture.rgba, pixelsOf(c.expected)) << c.what;
    }
}

// Random tables of every kind of overlap: nested, crossing, touching, spanning whole rows or columns, reaching past
// the canvas, of size 0, with few Z-indexes (many ties) or many.
TEST(ScreenLayout, DrawsWhatThePainterDrawsOnRandomTables)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const uint32_t width = 1 + random() % 70;
        const uint32_t height = 1 + random() % 50;
        const uint32_t zIndexes = 1 + random() % (round % 2 ? 3 : 255);
        HeaderRecords records(random() % 120);
        for (auto &record : records) {
            const auto coordinate = [&](uint32_t side) {
                return random() % 8 == 0 ? side + random() % 5 : random() % side;
            };
            record = object(coordinate(width), coordinate(height), 0, 0, uint8_t(random() % zIndexes), 'K');
            record.width = random() % 6 == 0 ? width : random() % (width / 2 + 2);
            record.height = random() % 6 == 0 ? height : random() % (height / 2 + 2);
            if (random() % 50 == 0)
                record.width = kFar;
            record.r = uint8_t(random());
            record.g = uint8_t(random());
            record.b = uint8_t(random());
        }
        const LayoutSize size{width, height};
        const EIF::RgbaPicture expected = paintedOneByOne(records, size);
        const EIF::RgbaPicture drawn = Theme::renderLayout(records, size);
        ASSERT_EQ(drawn.width, width);
        ASSERT_EQ(drawn.height, height);
        ASSERT_TRUE(drawn.rgba == expected.rgba)
            << "round " << round << ": " << records.size() << " objects on " << width << " x " << height;
    }
}

// 65535 objects that each cover most of an 8000 x 4000 canvas: painted one over the other that is 2 x 10^12 pixel
// writes (a quarter of an hour); drawn once per pixel it is a small fraction of that. A child with a minute of CPU
// time (a few seconds are used, more under the sanitizers) and not much more memory than the picture draws it, and
// the pixels are those of the topmost objects.
TEST(ScreenLayout, HugeTablesOnLargeCanvasesCostThePixelsOnly)
{
    HeaderRecords records;
    std::mt19937 random(65535);
    for (uint32_t row = 0; row < 65535; ++row) {
        records.push_back(object(random() % 100, random() % 100, 7900, 3900, uint8_t(random()), 'K'));
        records.back().r = uint8_t(row);
        records.back().g = uint8_t(row >> 8);
    }
    const LayoutSize size{8000, 4000};
    testsupport::ChildLimits limits = testsupport::ChildLimits::addressSpaceGrowthOf(256ull << 20);
    limits.cpuSeconds = 60;
    const std::string result = testsupport::runInLimitedChild(limits, [&] {
        const EIF::RgbaPicture picture = Theme::renderLayout(records, size);
        std::string wrong;
        for (const auto &[x, y] : std::vector<std::pair<uint32_t, uint32_t>>{
                 {0, 0}, {50, 50}, {99, 99}, {4000, 2000}, {7950, 3950}, {7999, 3999}, {7999, 0}, {0, 3999}}) {
            const std::optional<size_t> row = Theme::topmostObjectAt(records, size, x, y);
            const uint8_t *pixel = &picture.rgba[(size_t{y} * size.width + x) * 4];
            const uint8_t expected[4] = {row ? records[*row].r : uint8_t(0), row ? records[*row].g : uint8_t(0), 0,
                                         255};
            if (!std::equal(expected, expected + 4, pixel))
                wrong += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
        return wrong.empty() ? std::string("drawn") : "wrong pixels at" + wrong;
    });
    EXPECT_EQ(result, "drawn");
}

TEST(ScreenLayout, ExtentIsExactIn64Bits)
{
    EXPECT_EQ(Theme::layoutExtent({}).width, 1u);
    EXPECT_EQ(Theme::layoutExtent({}).height, 1u);
    const LayoutSize far = Theme::layoutExtent({object(kFar, 5, kFar, 1, 0, 'R'), object(0, kFar, 2, kFar, 0, 'R')});
    EXPECT_EQ(far.width, 2 * uint64_t{kFar});
    EXPECT_EQ(far.height, 2 * uint64_t{kFar});
}

TEST(ScreenLayout, RefusesCanvasesBeyondTheLimit)
{
    const HeaderRecords records = {object(0, 0, 16385, 2, 0, 'R')};
    const LayoutSize extent = Theme::layoutExtent(records);
    struct Refusal {
        LayoutSize size;
        std::string message;
    };
    for (const auto &[size, message] : std::vector<Refusal>{
             {extent, "Layout too large: 16385 x 2 (objects reach beyond 16384 pixels); give --width and --height"},
             {{1, 16385}, "Layout too large: 1 x 16385 (objects reach beyond 16384 pixels); give --width and --height"},
             {{2 * uint64_t{kFar}, 2 * uint64_t{kFar}},
              "Layout too large: 8589934590 x 8589934590 (objects reach beyond 16384 pixels); give --width and "
              "--height"},
         }) {
        try {
            Theme::renderLayout(records, size);
            ADD_FAILURE() << message;
        } catch (const Theme::LayoutTooLarge &e) {
            EXPECT_EQ(std::string(e.what()), message);
            EXPECT_EQ(e.size.width, size.width);
            EXPECT_EQ(e.size.height, size.height);
        }
    }
    for (LayoutSize empty : {LayoutSize{0, 1}, LayoutSize{1, 0}})
        EXPECT_EQ(errorOf<std::invalid_argument>([&] { Theme::renderLayout(records, empty); }),
                  "Layout canvas must be at least 1 x 1");

    // The limit itself is drawn; the object is clipped to it.
    const EIF::RgbaPicture wide = Theme::renderLayout(records, {16384, 1});
    EXPECT_EQ(wide.width, 16384u);
    EXPECT_EQ(wide.rgba, pixelsOf({std::string(16384, 'R')}));
    EXPECT_EQ(Theme::renderLayout(records, {1, 16384}).height, 16384u);
}

TEST(ScreenLayout, PaintOrderIsAscendingZIndexThenTableOrder)
{
    const HeaderRecords records = {object(0, 0, 1, 1, 3, 'R'), object(0, 0, 1, 1, 1, 'R'), object(0, 0, 1, 1, 3, 'R'),
                                   object(0, 0, 1, 1, 0, 'R')};
    EXPECT_EQ(Theme::paintOrder(records), (std::vector<size_t>{3, 1, 0, 2}));

    // Long enough that a sort which is not stable reorders rows of equal Z-index.
    HeaderRecords many;
    std::vector<size_t> expected;
    for (uint8_t zIndex = 0; zIndex < 3; ++zIndex)
        for (size_t row = 0; row < 60; ++row)
            if (row % 3 == 2u - zIndex)
                expected.push_back(row);
    for (size_t row = 0; row < 60; ++row)
        many.push_back(object(0, 0, 1, 1, uint8_t(2 - row % 3), 'R'));
    EXPECT_EQ(Theme::paintOrder(many), expected);
}

// An object is visible exactly when drawing it alone leaves a pixel of its colour, whatever covers it in the table.
TEST(ScreenLayout, VisibleMeansDrawsAPixelOnTheCanvas)
{
    for (const auto &c : drawingCases()) {
        const LayoutSize size = canvasOf(c);
        for (size_t row = 0; row < c.records.size(); ++row) {
            ImageSection::HeaderRecord alone = c.records[row];
            alone.r = 1;  // a colour no background pixel has
            const EIF::RgbaPicture picture = Theme::renderLayout({alone}, size);
            bool drawn = false;
            for (size_t i = 0; i < picture.rgba.size(); i += 4)
                drawn = drawn || picture.rgba[i] == 1;
            EXPECT_EQ(Theme::visibleOnCanvas(c.records[row], size), drawn) << c.what << ", row " << row;
        }
    }
    // Covered entirely by a later row, the first object is still visible.
    const HeaderRecords covered = {object(0, 0, 1, 1, 0, 'R'), object(0, 0, 2, 2, 0, 'G')};
    EXPECT_TRUE(Theme::visibleOnCanvas(covered[0], {2, 2}));
    EXPECT_FALSE(Theme::visibleOnCanvas(object(2, 0, 1, 1, 0, 'R'), {2, 2})) << "X at the canvas width";
}

// A click picks the object whose colour the drawing shows at that pixel.
TEST(ScreenLayout, TopmostObjectIsTheOneTheDrawingShows)
{
    for (const auto &c : drawingCases()) {
        const LayoutSize size = canvasOf(c);
        for (int64_t y = 0; y < int64_t(size.height); ++y)
            for (int64_t x = 0; x < int64_t(size.width); ++x) {
                const auto row = Theme::topmostObjectAt(c.records, size, x, y);
                const char shown = c.expected[y][x];
                char picked = 'K';
                if (row) {
                    for (const auto &[name, rgb] : kColours)
                        if (rgb == std::array<uint8_t, 3>{c.records[*row].r, c.records[*row].g, c.records[*row].b})
                            picked = name;
                }
                EXPECT_EQ(picked, shown) << c.what << " at " << x << ", " << y;
            }
    }
    // Outside the canvas nothing is hit, though the object reaches there.
    const HeaderRecords beyond = {object(0, 0, 10, 10, 0, 'R')};
    for (const auto &[x, y] : std::vector<std::pair<int64_t, int64_t>>{{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_FALSE(Theme::topmostObjectAt(beyond, {2, 2}, x, y)) << x << ", " << y;
    EXPECT_EQ(Theme::topmostObjectAt(beyond, {2, 2}, 1, 1), size_t{0});
}

// The list under a pixel holds every object that covers it, in the reverse of the painting order, so that its first
// row is the one a click picks.
TEST(ScreenLayout, ObjectsAtListsEveryObjectThereTopmostFirst)
{
    for (const auto &c : drawingCases()) {
        const LayoutSize size = canvasOf(c);
        std::vector<size_t> topFirst = Theme::paintOrder(c.records);
        std::reverse(topFirst.begin(), topFirst.end());
        for (int64_t y = -1; y <= int64_t(size.height); ++y)
            for (int64_t x = -1; x <= int64_t(size.width); ++x) {
                std::vector<size_t> expected;
                const bool onCanvas = x >= 0 && y >= 0 && x < int64_t(size.width) && y < int64_t(size.height);
                for (size_t row : topFirst) {
                    const ImageSection::HeaderRecord &r = c.records[row];
                    if (onCanvas && x >= int64_t(r.x) && x - int64_t(r.x) < int64_t(r.width) && y >= int64_t(r.y) &&
                        y - int64_t(r.y) < int64_t(r.height))
                        expected.push_back(row);
                }
                const std::vector<size_t> rows = Theme::objectsAt(c.records, size, x, y);
                EXPECT_EQ(rows, expected) << c.what << " at " << x << ", " << y;
                const auto topmost = Theme::topmostObjectAt(c.records, size, x, y);
                EXPECT_EQ(rows.empty() ? std::nullopt : std::optional<size_t>(rows.front()), topmost);
            }
    }
}

}  // namespace
