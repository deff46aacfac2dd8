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
#include <utility>

namespace clusteredit {

namespace {

constexpr double kZoomStep = 1.25;
constexpr int kWheelNotch = 120;
constexpr int kScrollStep = 20;
constexpr int kLabelPadding = 2;
constexpr int kShiftStep = 10;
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

// Outlines and numbers are drawn in a colour that stands out from the object's own.
QColor contrastTo(const ImageSection::HeaderRecord &record)
{
    const int luma = (299 * record.r + 587 * record.g + 114 * record.b) / 1000;
    return luma < 128 ? kLightLine : kDarkLine;
}

QRectF canvasRect(const ImageSection::HeaderRecord &record, Theme::LayoutSize size)
{
    const double right = double(std::min<uint64_t>(uint64_t(record.x) + record.width, size.width));
    const double bottom = double(std::min<uint64_t>(uint64_t(record.y) + record.height, size.height));
    return QRectF(QPointF(record.x, record.y), QPointF(right, bottom));
}

int64_t clampCoordinate(int64_t value) { return std::clamp<int64_t>(value, 0, kMaxCoordinate); }

}  // namespace

QString objectToolTip(const ImageSection::HeaderRecord &record, int row)
{
    const QString colour = QColor(record.r, record.g, record.b).name().toUpper();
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
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
}

void ScreenView::showLayout(const Theme::HeaderRecords &records, Theme::LayoutSize size)
{
    m_records = records;
    m_size = size;
    m_drag = Drag();
    render();
    if (m_fit)
        zoomToFit();
    updateScrollBars();
    viewport()->update();
}

void ScreenView::cancelDrawing() { m_drawing->cancel(); }

bool ScreenView::isDrawing() const { return m_drawing->isPending(); }

void ScreenView::render() { m_drawing->request(m_records, m_size); }

void ScreenView::takePicture(const QImage &image)
{
    m_image = image;
    viewport()->update();
    emit layoutShown();
}

void ScreenView::setSelectedRow(int row, bool reveal)
{
    m_selected = row >= 0 && size_t(row) < m_records.size() ? row : -1;
    viewport()->update();
    if (!reveal || m_selected < 0 || !Theme::visibleOnCanvas(m_records[size_t(m_selected)], m_size))
        return;
    // Scrolled so that the object's top left part shows, centred when it does not show already.
    const QRectF shown = screenRect(m_records[size_t(m_selected)]);
    const QRectF view(viewport()->rect());
    if (view.contains(shown) || (shown.width() > view.width() && view.contains(shown.topLeft())))
        return;
    const QPointF target = shown.width() > view.width() || shown.height() > view.height()
                               ? shown.topLeft() + QPointF(view.width(), view.height()) / 4
                               : shown.center();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(target.x() - view.center().x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(target.y() - view.center().y()));
}

void ScreenView::zoomToFit()
{
    m_fit = true;
    const QSize view = viewport()->size();
    const double fit = std::min(view.width() / double(m_size.width), view.height() / double(m_size.height));
    const double zoom = std::clamp(fit, kMinZoom, kMaxZoom);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        emit zoomChanged(m_zoom);
    }
    updateScrollBars();
    viewport()->update();
}

void ScreenView::setZoom(double zoom, std::optional<QPoint> anchor)
{
    m_fit = false;
    const QPoint fixed = anchor.value_or(viewport()->rect().center());
    const QPointF before = (QPointF(fixed) - viewportPoint(0, 0)) / m_zoom;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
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
    return QPoint(int(std::floor(offset.x())), int(std::floor(offset.y())));
}

void ScreenView::updateScrollBars()
{
    const QSize view = viewport()->size();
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

void ScreenView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRectF visible(viewport()->rect());
    painter.fillRect(visible, kSurround);
    if (!m_image.isNull()) {
        // At its own size: a drawing of an earlier canvas shows as it was until the new one comes.
        painter.drawImage(QRectF(viewportPoint(0, 0), QSizeF(m_image.size()) * m_zoom), m_image);
    }
    if (m_showOutlines)
        paintObjects(painter, visible);
    paintSelection(painter);
}

void ScreenView::paintObjects(QPainter &painter, const QRectF &visible) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    // A number lies inside its object and shows only where it meets the visible area, so only objects within a
    // number's size of that area can cover one.
    const double numberWidth = metrics.horizontalAdvance(QString::number(m_records.size())) + kLabelPadding;
    const QRectF reach = visible.adjusted(-numberWidth, -metrics.height(), numberWidth, metrics.height());
    std::vector<size_t> near;  // in paint order
    for (size_t row : Theme::paintOrder(m_records))
        if (Theme::visibleOnCanvas(m_records[row], m_size) && screenRect(m_records[row]).intersects(reach))
            near.push_back(row);
    const bool numbered = near.size() <= kMaxNumberedObjects;
    for (size_t position = 0; position < near.size(); ++position) {
        const size_t row = near[position];
        const ImageSection::HeaderRecord &record = m_records[row];
        const QRectF shown = screenRect(record);
        if (!shown.intersects(visible))
            continue;
        QColor line = contrastTo(record);
        line.setAlpha(kOutlineAlpha);
        painter.setPen(line);
        painter.drawRect(shown.adjusted(0.5, 0.5, -0.5, -0.5));
        if (!numbered)
            continue;
        painter.setPen(contrastTo(record));
        const QString number = QString::number(row + 1);
        const QRectF label(shown.topLeft() + QPointF(kLabelPadding, 0),
                           QSizeF(metrics.horizontalAdvance(number), metrics.height()));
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
    if (!m_drag.moving && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_drag.moving) {
        m_drag.moving = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    dragTo(delta);
}

void ScreenView::dragTo(QPoint delta)
{
    ImageSection::HeaderRecord &record = m_records[size_t(m_drag.row)];
    const auto x = uint32_t(clampCoordinate(m_drag.startX + std::llround(delta.x() / m_zoom)));
    const auto y = uint32_t(clampCoordinate(m_drag.startY + std::llround(delta.y() / m_zoom)));
    if (x == record.x && y == record.y)
        return;
    record.x = x;
    record.y = y;
    render();
}

void ScreenView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag.row < 0) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const Drag drag = std::exchange(m_drag, Drag());
    viewport()->unsetCursor();
    const ImageSection::HeaderRecord &record = m_records[size_t(drag.row)];
    if (drag.moving && (int64_t(record.x) != drag.startX || int64_t(record.y) != drag.startY))
        emit moveRequested(drag.row, record.x, record.y, false);
}

void ScreenView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const double notches = event->angleDelta().y() / double(kWheelNotch);
    if (notches != 0)
        setZoom(m_zoom * std::pow(kZoomStep, notches), event->position().toPoint());
    event->accept();
}

void ScreenView::keyPressEvent(QKeyEvent *event)
{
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
    if ((dx == 0 && dy == 0) || m_selected < 0 || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) ||
        m_drag.row >= 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int step = modifiers == Qt::ShiftModifier ? kShiftStep : 1;
    const ImageSection::HeaderRecord &record = m_records[size_t(m_selected)];
    const auto x = uint32_t(clampCoordinate(int64_t(record.x) + dx * step));
    const auto y = uint32_t(clampCoordinate(int64_t(record.y) + dy * step));
    if (x != record.x || y != record.y)
        emit moveRequested(m_selected, x, y, true);
    event->accept();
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
    const QRect area = screenRect(m_records[*row]).toAlignedRect();
    QToolTip::showText(globalPoint, objectToolTip(m_records[*row], int(*row)), viewport(), area);
}

}  // namespace clusteredit
