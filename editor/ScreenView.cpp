/*
 * Shows the records as a scaled, scrollable picture with outlines, row numbers and the selection
 * painted over it, and turns clicks, drags and arrow keys into signals. showLayout() keeps its own
 * copy of the records and asks LayoutDrawing for a picture, which arrives later in takePicture();
 * until then the old picture shows under the new outlines. Positions go from the record through
 * canvasRect() to canvas pixels and through viewportPoint() to the screen. m_stale and m_staleAll
 * collect what the coming picture will change. A drag alters only the view's copy; the table
 * changes when the owner answers moveRequested(), and showLayout() brings the result back.
 */
#include "ScreenView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace clusteredit {

namespace {

constexpr double kZoomStep = 1.25;
// Qt gives wheel angles in eighths of a degree, and a usual notch is 15 degrees: 15 * 8 = 120.
constexpr int kWheelNotch = 120;
constexpr int kScrollStep = 20;
constexpr int kLabelPadding = 2;
// Canvas pixels moved by an arrow key with Shift held; without it the step is 1.
constexpr int kShiftStep = 10;
// Positions are stored as 32-bit unsigned numbers; moves are worked out in 64 bits and then cut to
// this range.
constexpr int64_t kMaxCoordinate = std::numeric_limits<uint32_t>::max();
const QColor kSurround(72, 72, 72);
const QColor kLightLine(235, 235, 235);
const QColor kDarkLine(20, 20, 20);
// Outlines of objects lying under others show through them; at full strength hundreds of them hide the picture.
constexpr int kOutlineAlpha = 96;
const QColor kSelection(255, 176, 0);
// Beyond this many objects in view the numbers could not be read, and finding which are covered grows with the
// square of the count.
constexpr size_t kMaxNumberedObjects = 1000;
// Beyond this many changed objects a repaint of the whole view costs no more than finding their places.
constexpr size_t kMaxRepaintedObjects = 16;
// The selection band reaches this many screen pixels beyond its object.
constexpr int kSelectionReach = 4;

// Outlines and numbers are drawn in a colour that stands out from the object's own.
QColor contrastTo(const ImageSection::HeaderRecord &record)
{
    // The weights add up to 1000, so luma stays within 0 to 255. Pure red gives 76 and gets the
    // light line; pure green gives 149 and gets the dark one.
    const int luma = (299 * record.r + 587 * record.g + 114 * record.b) / 1000;
    return luma < 128 ? kLightLine : kDarkLine;
}

// The object's place in canvas pixels, with its right and bottom cut at the canvas edge: x 700 and
// width 200 on a canvas of 800 give 700 to 800. The sums are made in 64 bits, as x plus width can
// exceed 32. An object that starts beyond the edge gets a negative size, which repaintCanvasRect()
// drops as empty.
QRectF canvasRect(const ImageSection::HeaderRecord &record, Theme::LayoutSize size)
{
    const double right = double(std::min<uint64_t>(uint64_t(record.x) + record.width, size.width));
    const double bottom = double(std::min<uint64_t>(uint64_t(record.y) + record.height, size.height));
    return QRectF(QPointF(record.x, record.y), QPointF(right, bottom));
}

int64_t clampCoordinate(int64_t value) { return std::clamp<int64_t>(value, 0, kMaxCoordinate); }

// Lets two records be compared as a whole. A field left out here could change without
// repaintChanges() noticing. The tuple holds references, so it must not outlive the record.
auto fieldsOf(const ImageSection::HeaderRecord &r)
{
    return std::tie(r.width, r.height, r.x, r.y, r.type, r.zIndex, r.intensity, r.r, r.g, r.b, r.palette, r.reserved);
}

bool sameSize(Theme::LayoutSize a, Theme::LayoutSize b) { return a.width == b.width && a.height == b.height; }

}  // namespace

QString objectToolTip(const ImageSection::HeaderRecord &record, int row)
{
    // name() gives the "#rrggbb" form: 255, 176, 0 becomes "#FFB000".
    const QString colour = QColor(record.r, record.g, record.b).name().toUpper();
    // Each arg() fills the lowest marker left, so the calls below must follow the order of the
    // numbers.
    return QString("Row %1\nX: %2, Y: %3\nWidth: %4, Height: %5\nType: %6\nZ-index: %7\nIntensity: %8\n"
                   "Colour: %9 (%10, %11, %12)\nPalette: %13")
        .arg(row + 1)
        .arg(record.x)
        .arg(record.y)
        .arg(record.width)
        .arg(record.height)
        .arg(record.type)
        .arg(record.zIndex)
        .arg(record.intensity)
        .arg(colour)
        .arg(record.r)
        .arg(record.g)
        .arg(record.b)
        .arg(record.palette);
}

ScreenView::ScreenView(QWidget *parent) : QAbstractScrollArea(parent), m_drawing(new LayoutDrawing(this))
{
    connect(m_drawing, &LayoutDrawing::drawn, this, &ScreenView::takePicture);
    connect(m_drawing, &LayoutDrawing::failed, this, &ScreenView::drawingFailed);
    m_keyTimer.setSingleShot(true);
    // An interval of 0 fires once the events already waiting have been handled, which gathers
    // queued key repeats into one move.
    m_keyTimer.setInterval(0);
    connect(&m_keyTimer, &QTimer::timeout, this, &ScreenView::sendKeyMove);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
}

// The order counts: the new records and size are in place before the fit is worked out, the scroll
// bars need the final zoom, and repaintChanges() needs both to find places on the screen. The old
// records are kept until then for the comparison.
void ScreenView::showLayout(const Theme::HeaderRecords &records, Theme::LayoutSize size)
{
    const Theme::HeaderRecords before = std::exchange(m_records, records);
    const Theme::LayoutSize sizeBefore = std::exchange(m_size, size);
    const double zoomBefore = m_zoom;
    // The records being dragged are replaced, so a drag under way ends here.
    m_drag = Drag();
    render();
    if (m_fit)
        fitZoom();
    updateScrollBars();
    // Another zoom moves everything on the screen, so repainting single objects would not be
    // enough.
    if (m_zoom != zoomBefore)
        m_staleAll = true;
    repaintChanges(before, sizeBefore);
}

// Repaints as little as the change allows. With up to 16 changed rows, their old and new places
// are enough; more rows, another number of rows, another canvas size or a change in whether
// numbers show repaint the whole view. The paint order is kept while no Z-index changed.
void ScreenView::repaintChanges(const Theme::HeaderRecords &before, Theme::LayoutSize sizeBefore)
{
    std::vector<size_t> changed;
    if (before.size() == m_records.size())
        for (size_t row = 0; row < m_records.size() && changed.size() <= kMaxRepaintedObjects; ++row)
            if (fieldsOf(before[row]) != fieldsOf(m_records[row]))
                changed.push_back(row);
    // The rows found stop after the limit, so beyond it the order is found again whatever changed.
    const bool reordered = before.size() != m_records.size() || changed.size() > kMaxRepaintedObjects ||
                           std::any_of(changed.begin(), changed.end(),
                                       [&](size_t row) { return before[row].zIndex != m_records[row].zIndex; });
    if (reordered || m_order.size() != m_records.size())
        m_order = Theme::paintOrder(m_records);
    if (before.size() != m_records.size() || !sameSize(sizeBefore, m_size) || changed.size() > kMaxRepaintedObjects)
        m_staleAll = true;
    // A move into or out of the view can take every number away or bring them all.
    const QRectF view(viewport()->rect());
    // Numbers show for up to 1000 objects near the view, so going from 1000 to 1001 removes them
    // all. The test of m_staleAll also guards the lookup: objectsNear() indexes `before` with the
    // rows of m_order, which fit only when both tables have the same length.
    if (!m_staleAll && (objectsNear(before, view).size() <= kMaxNumberedObjects) !=
                           (objectsNear(m_records, view).size() <= kMaxNumberedObjects))
        m_staleAll = true;
    if (m_staleAll) {
        viewport()->update();
        return;
    }
    for (size_t row : changed) {
        // The old place loses the object and the new one gains it, so both need repainting.
        repaintCanvasRect(canvasRect(before[row], m_size).toAlignedRect());
        repaintCanvasRect(canvasRect(m_records[row], m_size).toAlignedRect());
    }
}

// Marks a canvas area for the next picture and repaints it now, since outlines and numbers follow
// the records at once. The objects that meet the area are repainted whole while numbers show,
// because their number may have been covered or uncovered.
void ScreenView::repaintCanvasRect(const QRect &canvas)
{
    if (canvas.isEmpty())
        return;
    m_stale += canvas;
    const QRectF shown(viewportPoint(canvas.left(), canvas.top()), QSizeF(canvas.size()) * m_zoom);
    QRegion region(
        shown.toAlignedRect().adjusted(-kSelectionReach, -kSelectionReach, kSelectionReach, kSelectionReach));
    // Whether a number shows depends on what lies above it, and a number lies inside its own object.
    const QRectF viewRect(viewport()->rect());
    if (objectsNear(m_records, viewRect).size() <= kMaxNumberedObjects)
        for (size_t row : m_order)
            if (screenRect(m_records[row]).intersects(shown))
                region += screenRect(m_records[row]).toAlignedRect();
    viewport()->update(region);
}

void ScreenView::repaintSelection(int row)
{
    // The row selected before may be gone after rows were removed.
    if (row < 0 || size_t(row) >= m_records.size())
        return;
    const QRectF shown = screenRect(m_records[size_t(row)]);
    viewport()->update(
        shown.toAlignedRect().adjusted(-kSelectionReach, -kSelectionReach, kSelectionReach, kSelectionReach));
}

void ScreenView::cancelDrawing() { m_drawing->cancel(); }

bool ScreenView::isDrawing() const { return m_drawing->isPending(); }

void ScreenView::render() { m_drawing->request(m_records, m_size); }

// Puts a finished picture on the screen and repaints only the areas marked since the last one,
// unless everything is stale or the canvas has another size. The marks are in canvas pixels and
// are converted here, so scrolling or zooming while the drawing ran doesn't misplace them.
void ScreenView::takePicture(const QImage &image)
{
    const bool sameCanvas = image.size() == m_image.size();
    m_image = image;
    if (m_staleAll || !sameCanvas) {
        viewport()->update();
    } else {
        for (const QRect &canvas : m_stale)
            viewport()->update(QRectF(viewportPoint(canvas.left(), canvas.top()), QSizeF(canvas.size()) * m_zoom)
                                   .toAlignedRect()
                                   .adjusted(-1, -1, 1, 1));
    }
    m_stale = QRegion();
    m_staleAll = false;
    emit layoutShown();
}

// Selects `row`, or nothing when it is out of range, and with `reveal` scrolls to it. m_selected
// is checked against the records only here, so a caller that passes fewer records to showLayout()
// must call this before the next paint, as ScreenTab::refresh() does.
void ScreenView::setSelectedRow(int row, bool reveal)
{
    const int before = m_selected;
    m_selected = row >= 0 && size_t(row) < m_records.size() ? row : -1;
    if (m_selected != before) {
        repaintSelection(before);
        repaintSelection(m_selected);
    }
    if (!reveal || m_selected < 0 || !Theme::visibleOnCanvas(m_records[size_t(m_selected)], m_size))
        return;
    // Scrolled so that the object's top left part shows, centred when it does not show already.
    const QRectF shown = screenRect(m_records[size_t(m_selected)]);
    const QRectF view(viewport()->rect());
    if (view.contains(shown) || (shown.width() > view.width() && view.contains(shown.topLeft())))
        return;
    // An object larger than the view ends up with its corner a quarter of the way in: in a view of
    // 800 x 600 the target is 200, 150 beyond the corner, and bringing the target to the centre at
    // 400, 300 puts the corner at 200, 150, as far as the scroll range allows.
    const QPointF target = shown.width() > view.width() || shown.height() > view.height()
                               ? shown.topLeft() + QPointF(view.width(), view.height()) / 4
                               : shown.center();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(target.x() - view.center().x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(target.y() - view.center().y()));
}

void ScreenView::zoomToFit()
{
    // Stays set, so showLayout() and resizeEvent() fit the canvas again until setZoom() clears it.
    m_fit = true;
    fitZoom();
    updateScrollBars();
    viewport()->update();
}

// Takes the smaller of the two ratios, so that both sides fit: a canvas of 1600 x 600 in a view of
// 800 x 600 gives 0.5. Scroll bars and repainting are left to the caller.
void ScreenView::fitZoom()
{
    const QSize view = viewport()->size();
    const double fit = std::min(view.width() / double(m_size.width), view.height() / double(m_size.height));
    const double zoom = std::clamp(fit, kMinZoom, kMaxZoom);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        emit zoomChanged(m_zoom);
    }
}

// Keeps the canvas point under `anchor`, or under the view's centre, where it is. With zoom 1,
// scroll value 300 and an anchor at 100, the point is canvas x 400; at zoom 2 it would land at 800
// - 300 = 500, so the bar moves on by 400 and the point is back at 100.
void ScreenView::setZoom(double zoom, std::optional<QPoint> anchor)
{
    m_fit = false;
    const QPoint fixed = anchor.value_or(viewport()->rect().center());
    const QPointF before = (QPointF(fixed) - viewportPoint(0, 0)) / m_zoom;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Must come before the bars are moved, as the old range would cut the new value.
    updateScrollBars();
    const QPointF after = viewportPoint(before.x(), before.y());
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(after.x() - fixed.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(after.y() - fixed.y())));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void ScreenView::zoomIn() { setZoom(m_zoom * kZoomStep); }

void ScreenView::zoomOut() { setZoom(m_zoom / kZoomStep); }

void ScreenView::setShowOutlines(bool show)
{
    m_showOutlines = show;
    viewport()->update();
}

// The one place that maps canvas to screen; canvasPoint() is its inverse. A canvas 400 wide at
// zoom 1 in a view of 1000 starts at 300, so canvas x 50 lies at 350.
QPointF ScreenView::viewportPoint(double x, double y) const
{
    const QSize view = viewport()->size();
    const double width = double(m_size.width) * m_zoom;
    const double height = double(m_size.height) * m_zoom;
    // A canvas smaller than the view is centred in it; a larger one starts where the scroll bars say.
    const double left = width < view.width() ? (view.width() - width) / 2 : -horizontalScrollBar()->value();
    const double top = height < view.height() ? (view.height() - height) / 2 : -verticalScrollBar()->value();
    return QPointF(left + x * m_zoom, top + y * m_zoom);
}

QPoint ScreenView::canvasPoint(QPoint point) const
{
    const QPointF offset = (QPointF(point) - viewportPoint(0, 0)) / m_zoom;
    // Rounded down, not towards zero: 3 screen pixels left of the canvas at zoom 4 is -0.75, which
    // must become -1 and not hit column 0.
    return QPoint(int(std::floor(offset.x())), int(std::floor(offset.y())));
}

void ScreenView::updateScrollBars()
{
    const QSize view = viewport()->size();
    // Rounded up so that the last part of a pixel can be reached. The range is 0 when the canvas
    // fits, which is the case viewportPoint() centres.
    const int width = int(std::ceil(double(m_size.width) * m_zoom));
    const int height = int(std::ceil(double(m_size.height) * m_zoom));
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QRectF ScreenView::screenRect(const ImageSection::HeaderRecord &record) const
{
    const QRectF canvas = canvasRect(record, m_size);
    return QRectF(viewportPoint(canvas.left(), canvas.top()), canvas.size() * m_zoom);
}

void ScreenView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, kSurround);
    if (!m_image.isNull()) {
        // At its own size: a drawing of an earlier canvas shows as it was until the new one comes. Only the part
        // that is repainted is scaled: the whole picture at once would cost a large canvas tens of milliseconds.
        const QRectF target(viewportPoint(0, 0), QSizeF(m_image.size()) * m_zoom);
        const QRectF part = target.intersected(QRectF(exposed));
        if (!part.isEmpty()) {
            // The part goes back to picture pixels: at zoom 2 with the picture starting at -300, a
            // part that starts at 0 reads from column 150.
            const QRectF source((part.topLeft() - target.topLeft()) / m_zoom, part.size() / m_zoom);
            painter.drawImage(part, m_image, source);
        }
    }
    if (m_showOutlines)
        paintObjects(painter, QRectF(viewport()->rect()), exposed);
    // Painted last to lie over the outlines, and painted even when the outlines are off.
    paintSelection(painter);
}

// The objects that can matter to the numbers in `visible`, in paint order. The rows come from
// m_order, so `records` must be as long as the table that order was made for.
std::vector<size_t> ScreenView::objectsNear(const Theme::HeaderRecords &records, const QRectF &visible) const
{
    const QFontMetrics metrics = viewport()->fontMetrics();
    // A number lies inside its object and shows only where it meets the visible area, so only objects within a
    // number's size of that area can cover one.
    const double numberWidth = metrics.horizontalAdvance(QString::number(m_records.size())) + kLabelPadding;
    const QRectF reach = visible.adjusted(-numberWidth, -metrics.height(), numberWidth, metrics.height());
    std::vector<size_t> near;  // in paint order
    for (size_t row : m_order)
        if (Theme::visibleOnCanvas(records[row], m_size) && screenRect(records[row]).intersects(reach))
            near.push_back(row);
    return near;
}

void ScreenView::paintObjects(QPainter &painter, const QRectF &visible, const QRect &exposed) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    // Taken for the whole view and not just the exposed part; otherwise a small repaint could
    // count fewer objects and show numbers that a full one leaves out.
    const std::vector<size_t> near = objectsNear(m_records, visible);
    const bool numbered = near.size() <= kMaxNumberedObjects;
    const QRectF exposedF(exposed);
    for (size_t position = 0; position < near.size(); ++position) {
        const size_t row = near[position];
        const ImageSection::HeaderRecord &record = m_records[row];
        const QRectF shown = screenRect(record);
        if (!shown.intersects(visible) || !shown.adjusted(-1, -1, 1, 1).intersects(exposedF))
            continue;
        QColor line = contrastTo(record);
        line.setAlpha(kOutlineAlpha);
        painter.setPen(line);
        // A one-pixel pen is centred on its line, so half a pixel inwards keeps the outline within
        // the object.
        painter.drawRect(shown.adjusted(0.5, 0.5, -0.5, -0.5));
        if (!numbered)
            continue;
        painter.setPen(contrastTo(record));
        const QString number = QString::number(row + 1);
        const QRectF label(shown.topLeft() + QPointF(kLabelPadding, 0),
                           QSizeF(metrics.horizontalAdvance(number), metrics.height()));
        // A number that doesn't fit is left out: one 24 pixels wide needs an object 28 wide, with
        // the padding on both sides.
        if (label.right() + kLabelPadding > shown.right() || label.bottom() > shown.bottom())
            continue;
        // A number drawn over an object painted later would name the wrong one.
        const bool covered = std::any_of(near.begin() + long(position) + 1, near.end(),
                                         [&](size_t later) { return screenRect(m_records[later]).intersects(label); });
        if (!covered)
            painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, number);
    }
}

void ScreenView::paintSelection(QPainter &painter) const
{
    if (m_selected < 0 || !Theme::visibleOnCanvas(m_records[size_t(m_selected)], m_size))
        return;
    // A bright band around the object with a dark edge outside it, clear on light and dark surroundings alike.
    const QRectF shown = screenRect(m_records[size_t(m_selected)]);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kSelection, 3));
    // The pen of 3 centred 1.5 outside covers 0 to 3 pixels beyond the object, and the dark line
    // at 3.5 covers 3 to 4. That is the reach in kSelectionReach; a wider band needs a larger
    // value there, or traces of it stay behind.
    painter.drawRect(shown.adjusted(-1.5, -1.5, 1.5, 1.5));
    painter.setPen(QPen(kDarkLine, 1));
    painter.drawRect(shown.adjusted(-3.5, -3.5, 3.5, 3.5));
}

void ScreenView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit)
        zoomToFit();
    else
        updateScrollBars();
}

// All places are worked out from the scroll bars at paint time, so a scroll needs just a repaint.
void ScreenView::scrollContentsBy(int, int) { viewport()->update(); }

std::optional<size_t> ScreenView::objectAt(QPoint viewportPoint) const
{
    const QPoint point = canvasPoint(viewportPoint);
    return Theme::topmostObjectAt(m_records, m_size, point.x(), point.y());
}

void ScreenView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const std::optional<size_t> row = objectAt(event->pos());
    // Sent before the drag is set up, so a slot that ends in showLayout() can't wipe the new drag.
    // A click beside the objects sends -1.
    emit objectClicked(row ? int(*row) : -1);
    m_drag = Drag();
    if (row && m_image.width() > 0) {
        m_drag.row = int(*row);
        m_drag.pressed = event->pos();
        m_drag.startX = m_records[*row].x;
        m_drag.startY = m_records[*row].y;
    }
}

void ScreenView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag.row < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->pos() - m_drag.pressed;
    // The distance counts only until the drag begins, so an object can then be placed by single
    // pixels, even back near its start.
    if (!m_drag.moving && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_drag.moving) {
        m_drag.moving = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    dragTo(delta);
}

// Moves the object in the view's own records by the whole distance since the press, so rounding
// doesn't add up over many small moves. At zoom 4, 6 screen pixels are 1.5 and move it by 2 canvas
// pixels. Moves within the same canvas pixel ask for no new drawing.
void ScreenView::dragTo(QPoint delta)
{
    ImageSection::HeaderRecord &record = m_records[size_t(m_drag.row)];
    const auto x = uint32_t(clampCoordinate(m_drag.startX + std::llround(delta.x() / m_zoom)));
    const auto y = uint32_t(clampCoordinate(m_drag.startY + std::llround(delta.y() / m_zoom)));
    if (x == record.x && y == record.y)
        return;
    repaintCanvasRect(canvasRect(record, m_size).toAlignedRect());
    record.x = x;
    record.y = y;
    repaintCanvasRect(canvasRect(record, m_size).toAlignedRect());
    render();
}

void ScreenView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag.row < 0) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the signal, whose slot may come back through showLayout().
    const Drag drag = std::exchange(m_drag, Drag());
    viewport()->unsetCursor();
    const ImageSection::HeaderRecord &record = m_records[size_t(drag.row)];
    // An object dropped where it started asks for no move. Otherwise the copy already has the new
    // position, so a showLayout() with that same position finds nothing changed in this row.
    if (drag.moving && (int64_t(record.x) != drag.startX || int64_t(record.y) != drag.startY))
        emit moveRequested(drag.row, record.x, record.y, false);
}

void ScreenView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // May be a fraction on fine wheels and touchpads: a delta of 60 is half a notch and zooms by
    // 1.25 to the power 0.5, about 1.12.
    const double notches = event->angleDelta().y() / double(kWheelNotch);
    if (notches != 0)
        setZoom(m_zoom * std::pow(kZoomStep, notches), event->position().toPoint());
    event->accept();
}

void ScreenView::keyPressEvent(QKeyEvent *event)
{
    // Keypad arrows carry this modifier, and on macOS all arrow keys do; kept, it would fail the
    // test for no modifier below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: break;
    }
    // Without a selection, during a drag or with other modifiers, the key goes to the base class,
    // which scrolls with the arrows.
    if ((dx == 0 && dy == 0) || m_selected < 0 || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) ||
        m_drag.row >= 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int step = modifiers == Qt::ShiftModifier ? kShiftStep : 1;
    const ImageSection::HeaderRecord &record = m_records[size_t(m_selected)];
    // Steps add up in m_keyMove until they are sent, since the record doesn't change before then:
    // from x 10, three gathered repeats to the right make 13 and send one request.
    if (m_keyMove.row != m_selected)
        m_keyMove = {m_selected, record.x, record.y};
    m_keyMove.x = uint32_t(clampCoordinate(int64_t(m_keyMove.x) + dx * step));
    m_keyMove.y = uint32_t(clampCoordinate(int64_t(m_keyMove.y) + dy * step));
    // A repeat waits for the events queued with it; a single press moves at once.
    if (event->isAutoRepeat())
        m_keyTimer.start();
    else
        sendKeyMove();
    event->accept();
}

void ScreenView::sendKeyMove()
{
    m_keyTimer.stop();
    // Emptied before the signal, so the next key starts from the record's position as the table
    // then has it.
    const KeyMove move = std::exchange(m_keyMove, KeyMove());
    // Rows may have been removed while the timer waited.
    if (move.row < 0 || size_t(move.row) >= m_records.size())
        return;
    const ImageSection::HeaderRecord &record = m_records[size_t(move.row)];
    // At the edge the cut position equals the old one, and no request is sent.
    if (move.x != record.x || move.y != record.y)
        emit moveRequested(move.row, move.x, move.y, true);
}

bool ScreenView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showToolTip(help->pos(), help->globalPos());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ScreenView::showToolTip(QPoint viewportPoint, QPoint globalPoint)
{
    const std::optional<size_t> row = objectAt(viewportPoint);
    if (!row) {
        QToolTip::hideText();
        return;
    }
    // Qt hides the tip when the pointer leaves this area, so it goes away at the object's edge.
    const QRect area = screenRect(m_records[*row]).toAlignedRect();
    QToolTip::showText(globalPoint, objectToolTip(m_records[*row], int(*row)), viewport(), area);
}

}  // namespace clusteredit
