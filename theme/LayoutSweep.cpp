#include "LayoutSweep.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Theme {

namespace {

constexpr int32_t kNone = -1;  // no object: the black background
constexpr size_t kPixelSize = 4;

// Writes `count` pixels of `colour` from `at`: one pixel, then copies of what is written, doubling each time.
void fillRun(uint8_t *at, size_t count, const uint8_t (&colour)[kPixelSize])
{
    if (count == 0)
        return;
    std::memcpy(at, colour, kPixelSize);
    for (size_t done = 1; done < count;) {
        const size_t more = std::min(done, count - done);
        std::memcpy(at + done * kPixelSize, at, more * kPixelSize);
        done += more;
    }
}

// The smallest power of two not below `value` (at least 1).
uint32_t powerOfTwoAtLeast(uint32_t value)
{
    uint32_t power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// The objects crossing the current row, by column. Node n covers a power-of-two range of columns; it holds (as a
// max-heap of paint positions) the objects whose span covers its range but not its parent's, so each object sits in
// at most 2 log W nodes. A removed object stays in a heap until it reaches the top, where it is popped: every heap's
// top is always an object still crossing the row.
class ColumnTree {
public:
    ColumnTree(uint32_t width, size_t objects)
        : m_width(width), m_leaves(powerOfTwoAtLeast(width)), m_heaps(2 * size_t(m_leaves)),
          m_highest(2 * size_t(m_leaves), kNone), m_active(objects, false)
    {
    }

    void insert(int32_t position, uint32_t left, uint32_t right)
    {
        m_active[size_t(position)] = true;
        update(1, 0, m_leaves, left, right, position);
    }

    void remove(int32_t position, uint32_t left, uint32_t right)
    {
        m_active[size_t(position)] = false;
        update(1, 0, m_leaves, left, right, kNone);
    }

    // Writes the row as the objects now crossing it show it: each column the colour of the highest position.
    void writeRow(uint8_t *row, const std::vector<SweepBox> &boxes) const
    {
        writeRange(row, boxes, 1, 0, m_leaves, kNone);
    }

private:
    int32_t top(size_t node) const { return m_heaps[node].empty() ? kNone : m_heaps[node].front(); }

    void refresh(size_t node)
    {
        int32_t highest = top(node);
        if (node < m_leaves)
            highest = std::max({highest, m_highest[2 * node], m_highest[2 * node + 1]});
        m_highest[node] = highest;
    }

    // Adds `position` to the nodes that make up [left, right) (kNone: drops the removed objects from their tops).
    void update(size_t node, uint32_t low, uint32_t high, uint32_t left, uint32_t right, int32_t position)
    {
        if (right <= low || high <= left)
            return;
        if (left <= low && high <= right) {
            std::vector<int32_t> &heap = m_heaps[node];
            if (position != kNone) {
                heap.push_back(position);
                std::push_heap(heap.begin(), heap.end());
            }
            while (!heap.empty() && !m_active[size_t(heap.front())]) {
                std::pop_heap(heap.begin(), heap.end());
                heap.pop_back();
            }
        } else {
            const uint32_t middle = low + (high - low) / 2;
            update(2 * node, low, middle, left, right, position);
            update(2 * node + 1, middle, high, left, right, position);
        }
        refresh(node);
    }

    void writeRange(uint8_t *row, const std::vector<SweepBox> &boxes, size_t node, uint32_t low, uint32_t high,
                    int32_t above) const
    {
        if (low >= m_width)
            return;
        const int32_t shown = std::max(above, top(node));
        if (shown >= m_highest[node]) {
            // Nothing deeper lies higher: the whole range shows one colour.
            uint8_t colour[kPixelSize] = {0, 0, 0, 255};
            if (shown != kNone) {
                const SweepBox &box = boxes[size_t(shown)];
                colour[0] = box.r;
                colour[1] = box.g;
                colour[2] = box.b;
            }
            fillRun(row + size_t(low) * kPixelSize, std::min(high, m_width) - low, colour);
            return;
        }
        const uint32_t middle = low + (high - low) / 2;
        writeRange(row, boxes, 2 * node, low, middle, shown);
        writeRange(row, boxes, 2 * node + 1, middle, high, shown);
    }

    uint32_t m_width;
    uint32_t m_leaves;
    std::vector<std::vector<int32_t>> m_heaps;
    std::vector<int32_t> m_highest;  // the highest position in the node's heap and below it
    std::vector<bool> m_active;
};

}  // namespace

void sweepBoxes(const std::vector<SweepBox> &boxes, uint32_t width, uint32_t height, uint8_t *rgba)
{
    std::vector<int32_t> byTop(boxes.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::vector<int32_t> byBottom = byTop;
    std::sort(byTop.begin(), byTop.end(),
              [&](int32_t a, int32_t b) { return boxes[size_t(a)].top < boxes[size_t(b)].top; });
    std::sort(byBottom.begin(), byBottom.end(),
              [&](int32_t a, int32_t b) { return boxes[size_t(a)].bottom < boxes[size_t(b)].bottom; });

    ColumnTree crossing(width, boxes.size());
    const size_t rowBytes = size_t(width) * kPixelSize;
    auto nextStart = byTop.begin();
    auto nextEnd = byBottom.begin();
    for (uint32_t y = 0; y < height; ++y) {
        bool changed = y == 0;
        for (; nextEnd != byBottom.end() && boxes[size_t(*nextEnd)].bottom == y; ++nextEnd, changed = true)
            crossing.remove(*nextEnd, boxes[size_t(*nextEnd)].left, boxes[size_t(*nextEnd)].right);
        for (; nextStart != byTop.end() && boxes[size_t(*nextStart)].top == y; ++nextStart, changed = true)
            crossing.insert(*nextStart, boxes[size_t(*nextStart)].left, boxes[size_t(*nextStart)].right);
        uint8_t *row = rgba + size_t(y) * rowBytes;
        if (changed)
            crossing.writeRow(row, boxes);
        else
            std::memcpy(row, row - rowBytes, rowBytes);
    }
}

}  // namespace Theme
