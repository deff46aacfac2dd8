#pragma once
// How the Screen tab outlines objects over the drawing, the same on the GUI thread and in the drawing worker (which
// bakes the outlines of every object into its scaled copy): 1-pixel lines in a colour that stands out from the
// object's own, translucent so that the outlines of objects underneath show through.

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <vector>

#include "ObjectFilter.h"
#include "ScreenLayout.h"

class QPainter;

namespace clusteredit {

// The two colours of outlines and numbers: one of them stands out from any object's colour.
const QColor kLightLine(235, 235, 235);
const QColor kDarkLine(20, 20, 20);

// The light or dark colour that stands out from the object's own colour.
QColor contrastTo(const ImageSection::HeaderRecord &record);
// The object's rectangle on a canvas of `size`, clipped to it (canvas pixels).
QRectF objectCanvasRect(const ImageSection::HeaderRecord &record, Theme::LayoutSize size);

// Outlines the objects of `rows` (in paint order) that `filter` admits and that meet `clip`, with the canvas drawn at
// `zoom` and its top left corner at `origin` of the painter's device.
void paintObjectOutlines(QPainter &painter, const Theme::HeaderRecords &records, const std::vector<size_t> &rows,
                         const ObjectFilter &filter, Theme::LayoutSize size, QPointF origin, double zoom,
                         const QRectF &clip);

}  // namespace clusteredit
