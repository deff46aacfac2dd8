/*
 * Draws thin outlines over a scaled canvas in one pass over the given rows: a record is filtered,
 * clipped to the canvas, mapped to device coordinates and tested against the repaint area before
 * its line colour is chosen.
 */
#include "ObjectOutlines.h"

#include <QPainter>

#include <algorithm>

namespace clusteredit {

namespace {

// Outlines of objects lying under others show through them; at full strength hundreds of them hide the picture.
constexpr int kOutlineAlpha = 96;

}  // namespace

QColor contrastTo(const ImageSection::HeaderRecord &record)
{
    // The weights add up to 1000, so luma stays within 0 to 255 for 8-bit channels: pure red gives
    // 76 and a light line, pure green 149 and a dark one.
    const int luma = (299 * record.r + 587 * record.g + 114 * record.b) / 1000;
    return luma < 128 ? kLightLine : kDarkLine;
}

QRectF objectCanvasRect(const ImageSection::HeaderRecord &record, Theme::LayoutSize size)
{
    // Adding in 64 bits keeps x + width from wrapping past 32 bits before it is clipped.
    const double right = double(std::min<uint64_t>(uint64_t(record.x) + record.width, size.width));
    const double bottom = double(std::min<uint64_t>(uint64_t(record.y) + record.height, size.height));
    return QRectF(QPointF(record.x, record.y), QPointF(right, bottom));
}

void paintObjectOutlines(QPainter &painter, const Theme::HeaderRecords &records, const std::vector<size_t> &rows,
                         const ObjectFilter &filter, Theme::LayoutSize size, QPointF origin, double zoom,
                         const QRectF &clip)
{
    painter.setBrush(Qt::NoBrush);
    for (size_t row : rows) {
        const ImageSection::HeaderRecord &record = records[row];
        if (!filter.admits(record) || !Theme::visibleOnCanvas(record, size))
            continue;
        const QRectF canvas = objectCanvasRect(record, size);
        const QRectF shown(origin + canvas.topLeft() * zoom, canvas.size() * zoom);
        if (!shown.adjusted(-1, -1, 1, 1).intersects(clip))
            continue;
        QColor line = contrastTo(record);
        line.setAlpha(kOutlineAlpha);
        painter.setPen(line);
        // The half-pixel inset keeps the 1-pixel pen inside the rectangle: 10 to 20 is drawn from
        // 10.5 to 19.5.
        painter.drawRect(shown.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace clusteredit
