#pragma once
// The objects table drawn as the screen it describes. The picture is the theme core's renderLayout, exactly as the
// tool writes it, drawn off the GUI thread (LayoutDrawing): until it comes, the view shows the previous picture at its
// own size under the new outlines. On top of it, on screen only, every object gets a 1-pixel outline and, where it
// fits, its row number (from 1, as the table numbers rows), and the selected object a highlight. Zoom to fit or by
// steps, with scroll bars when the picture is larger than the view. The view changes nothing itself: a click, a drag
// and the arrow keys are handed on as signals (objectClicked, moveRequested); while a drag lasts the dragged object is
// drawn where it would go. A change of a few objects repaints only where they were and are (and the objects whose
// numbers they may cover), and arrow-key repeats that queue up while the window is busy become one move.

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

#include "LayoutDrawing.h"
#include "ScreenLayout.h"

namespace clusteredit {

class ScreenView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double kMinZoom = 1.0 / 64;
    static constexpr double kMaxZoom = 32;

    explicit ScreenView(QWidget *parent = nullptr);

    // Shows `records` on a canvas of `size`, which the caller has checked (Theme::checkLayoutCanvas): the outlines,
    // selection and hit tests at once, the drawing (renderLayout) when it is ready (layoutShown, or drawingFailed).
    void showLayout(const Theme::HeaderRecords &records, Theme::LayoutSize size);
    // Drops the drawing asked for last, if it has not come yet.
    void cancelDrawing();
    // Whether a drawing asked for has not come (nor failed) yet.
    bool isDrawing() const;
    // The latest drawing as renderLayout made it, without anything drawn on top; a null image before the first one.
    const QImage &layoutImage() const { return m_image; }
    const Theme::HeaderRecords &records() const { return m_records; }

    // Highlights the object at `row` (-1: none) and, when `reveal`, scrolls it into view.
    void setSelectedRow(int row, bool reveal = true);
    int selectedRow() const { return m_selected; }

    // Scale of the picture: 1 shows a canvas pixel as one screen pixel. Fit follows the view's size.
    double zoom() const { return m_zoom; }
    bool fitsView() const { return m_fit; }
    void zoomToFit();
    // Sets the zoom (limited to kMinZoom..kMaxZoom) keeping the canvas point under `anchor` (viewport coordinates;
    // the viewport's centre when none) where it is.
    void setZoom(double zoom, std::optional<QPoint> anchor = std::nullopt);
    void zoomIn();
    void zoomOut();
    // One canvas pixel per screen pixel.
    void zoomToActualSize() { setZoom(1); }

    // Whether every object gets its outline and row number (the selection's highlight shows either way).
    bool showsOutlines() const { return m_showOutlines; }
    void setShowOutlines(bool show);

    // Where `point` of the viewport lies on the canvas, in canvas pixels (may lie outside the canvas).
    QPoint canvasPoint(QPoint point) const;
    // Where the canvas pixel (x, y) shows in the viewport (its top left corner).
    QPointF viewportPoint(double x, double y) const;

signals:
    // A click at a canvas point: the topmost object there, or -1 on the background or outside the canvas.
    void objectClicked(int row);
    // The user moved the object at `row` to (x, y) by a drag (released) or an arrow key (`byKey`).
    void moveRequested(int row, quint32 x, quint32 y, bool byKey);
    void zoomChanged(double zoom);
    // The drawing asked for last is shown (layoutImage), or could not be made (`message`).
    void layoutShown();
    void drawingFailed(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Drag {
        int row = -1;
        QPoint pressed;      // viewport point of the press
        int64_t startX = 0;  // the object's position at the press
        int64_t startY = 0;
        bool moving = false;  // the mouse went beyond the start distance
    };

    // Asks for the drawing of m_records again (a drag shows the dragged object where it would go).
    void render();
    void takePicture(const QImage &image);
    void updateScrollBars();
    // Sets the zoom that fits the canvas into the view.
    void fitZoom();
    QRectF screenRect(const ImageSection::HeaderRecord &record) const;
    // The visible objects of `records` (m_records or an earlier state of the same objects), in paint order, whose
    // numbers could show in `visible`.
    std::vector<size_t> objectsNear(const Theme::HeaderRecords &records, const QRectF &visible) const;
    void paintObjects(QPainter &painter, const QRectF &visible, const QRect &exposed) const;
    // Repaints where the changed objects of `before` and m_records lie, and keeps that place to repaint again when
    // their drawing comes; repaints everything when more than the positions of a few objects changed.
    void repaintChanges(const Theme::HeaderRecords &before, Theme::LayoutSize sizeBefore);
    // Repaints `canvas` (canvas pixels) with the selection band around it and the objects whose numbers it may cover.
    void repaintCanvasRect(const QRect &canvas);
    void repaintSelection(int row);
    void sendKeyMove();
    void paintSelection(QPainter &painter) const;
    // Puts the dragged object at the press position moved by `delta` (viewport pixels), within the field's range.
    void dragTo(QPoint delta);
    void endDrag();
    void showToolTip(QPoint viewportPoint, QPoint globalPoint);
    std::optional<size_t> objectAt(QPoint viewportPoint) const;

    LayoutDrawing *m_drawing = nullptr;
    Theme::HeaderRecords m_records;
    std::vector<size_t> m_order;  // paintOrder(m_records); a move keeps it
    Theme::LayoutSize m_size;
    QImage m_image;
    int m_selected = -1;
    double m_zoom = 1;
    bool m_fit = true;
    bool m_showOutlines = true;
    Drag m_drag;
    // Where objects changed since the drawing shown (canvas pixels); everything when m_staleAll.
    QRegion m_stale;
    bool m_staleAll = true;
    // An arrow-key move not yet handed on: repeats that arrive together are summed into one.
    struct KeyMove {
        int row = -1;
        uint32_t x = 0;
        uint32_t y = 0;
    };
    KeyMove m_keyMove;
    QTimer m_keyTimer;
};

// The tooltip of `record` at `row`: row number (from 1), X, Y, Width, Height, Type, Z-index, Intensity, colour and
// palette, one per line.
QString objectToolTip(const ImageSection::HeaderRecord &record, int row);

}  // namespace clusteredit
