#pragma once
// The objects table drawn as the screen it describes. The picture is the theme core's renderLayout, exactly as the
// tool writes it, drawn off the GUI thread (LayoutDrawing): until it comes, the view shows the previous picture at its
// own size under the new outlines. On top of it, on screen only, objects get a 1-pixel outline and their row number
// (from 1, as the table numbers rows): every object, where the numbers fit (OutlineMode::All), only the selected
// object and the object under the pointer (SelectionAndHover), or none; and the selected object a highlight. A
// filter (ObjectFilter) keeps the objects of other types and Z-indexes from being outlined, hit by a click and listed
// at a point; the picture still shows them, as the cluster would. Zoom to fit or by steps, with scroll bars when the
// picture is larger than the view; the picture at the zoom shown is scaled off the GUI thread too, so that painting
// only copies it. The view changes nothing itself: a click, a drag and the arrow keys are handed on as signals
// (objectClicked, moveRequested); while a drag lasts the dragged object is drawn where it would go. A change of a few
// objects repaints only where they were and are (and the objects whose numbers they may cover), and arrow-key repeats
// that queue up while the window is busy become one move.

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
#include "ObjectFilter.h"
#include "ScreenLayout.h"

namespace clusteredit {

class ScreenView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class OutlineMode { None, SelectionAndHover, All };

    static constexpr double kMinZoom = 1.0 / 64;
    static constexpr double kMaxZoom = 32;

    explicit ScreenView(QWidget *parent = nullptr);

    // Shows `records` on a canvas of `size`, which the caller has checked (Theme::checkLayoutCanvas): the outlines,
    // selection and hit tests at once, the drawing (renderLayout) when it is ready (layoutShown, or drawingFailed).
    void showLayout(const Theme::HeaderRecords &records, Theme::LayoutSize size);
    // Drops the drawing asked for last, if it has not come yet.
    void cancelDrawing();
    // Whether a drawing asked for has not come (nor failed) yet. A change of zoom asks for one too: the drawing comes
    // with its copy at the zoom, and until then painting scales the part it shows itself.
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

    // Which objects get their outline and row number (the selection's highlight shows either way).
    OutlineMode outlineMode() const { return m_outlineMode; }
    void setOutlineMode(OutlineMode mode);
    // The objects outlined, hit by clicks and listed at a point.
    const ObjectFilter &filter() const { return m_filter; }
    void setFilter(const ObjectFilter &filter);
    // The topmost object under the mouse pointer that the filter admits (the one a click picks); none while the
    // pointer is outside the view.
    std::optional<size_t> hoveredRow() const { return m_hovered; }
    // The canvas point last clicked and the objects there that the filter admits, topmost first (kept up to date as
    // the table and the filter change); no point before the first click on the canvas.
    std::optional<QPoint> pickedPoint() const { return m_picked.point; }
    const std::vector<size_t> &pickedRows() const { return m_picked.rows; }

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
    void outlineModeChanged(OutlineMode mode);
    // pickedPoint or pickedRows changed.
    void pickedRowsChanged();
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
    // Objects at a canvas point that the filter admits, topmost first.
    struct PointObjects {
        std::optional<QPoint> point;
        std::vector<size_t> rows;
    };

    struct Drag {
        int row = -1;
        QPoint pressed;      // viewport point of the press
        int64_t startX = 0;  // the object's position at the press
        int64_t startY = 0;
        bool moving = false;  // the mouse went beyond the start distance
    };

    // Asks for the drawing of m_records again (a drag shows the dragged object where it would go).
    void render();
    void takePicture(const QImage &image, const QImage &scaled, double zoom);
    // Sets the zoom and asks for the picture at it.
    void changeZoom(double zoom);
    void updateScrollBars();
    // The zoom that fits the canvas into the view.
    double fitZoom() const;
    QRectF screenRect(const ImageSection::HeaderRecord &record) const;
    // The visible objects of `records` (m_records or an earlier state of the same objects), in paint order, whose
    // numbers could show in `visible`.
    std::vector<size_t> objectsNear(const Theme::HeaderRecords &records, const QRectF &visible) const;
    // Whether the numbers of the admitted objects of `records` near `visible` are few enough to be drawn.
    bool numbersFit(const Theme::HeaderRecords &records, const QRectF &visible) const;
    // The outlines the worker draws into its copy: the filter's in OutlineMode::All, none otherwise.
    std::optional<ObjectFilter> bakedOutlines() const;
    // Paints the picture; true when the outlines of OutlineMode::All came with it.
    bool paintPicture(QPainter &painter, const QRect &exposed) const;
    // The numbers of OutlineMode::All, and the outlines too when `lines`.
    void paintAllOutlines(QPainter &painter, const QRectF &visible, const QRect &exposed, bool lines) const;
    // The outlines and number tags of the selected object and the hovered one.
    void paintHoverOutlines(QPainter &painter, const QRect &exposed) const;
    // The largest number tag of the hover outlines, in viewport pixels.
    QSize numberTagSize() const;
    // Where an outline and number tag of `row` show, in viewport pixels.
    QRect outlinedArea(size_t row) const;
    // Follows the pointer at `viewportPoint` (none: it left the view), repainting the hover outlines that change.
    void hoverAt(std::optional<QPoint> viewportPoint);
    // The admitted objects at `canvas`, topmost first.
    PointObjects objectsAtCanvas(std::optional<QPoint> canvas) const;
    // Finds the hovered and picked objects again after the table or the filter changed.
    void refreshPointObjects();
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
    QImage m_scaled;  // m_image at m_scaledZoom, or null
    double m_scaledZoom = 0;
    std::optional<ObjectFilter> m_scaledOutlines;  // the outlines drawn into m_scaled
    std::optional<ObjectFilter> m_askedOutlines;   // the outlines asked for last
    bool m_drawn = false;  // a layout is shown and not cancelled: a zoom asks for its drawing again
    int m_selected = -1;
    double m_zoom = 1;
    bool m_fit = true;
    OutlineMode m_outlineMode = OutlineMode::All;
    ObjectFilter m_filter;
    std::optional<QPoint> m_pointer;  // viewport point of the mouse pointer while it is over the view
    std::optional<size_t> m_hovered;  // under m_pointer
    PointObjects m_picked;            // at the point last clicked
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
