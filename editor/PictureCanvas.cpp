#include "PictureCanvas.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace clusteredit {

namespace {

// Squares of the checkerboard in screen pixels, whatever the zoom, as image editors draw it.
constexpr int kCheckerSquare = 8;
const QColor kCheckerLight(0xff, 0xff, 0xff);
const QColor kCheckerDark(0xcc, 0xcc, 0xcc);
// Dark enough on the light panel and the checkerboard, light enough to tell apart from black picture edges.
const QColor kOutline(0x50, 0x78, 0xb4);

QPixmap checkerTile()
{
    QPixmap tile(2 * kCheckerSquare, 2 * kCheckerSquare);
    tile.fill(kCheckerLight);
    QPainter painter(&tile);
    painter.fillRect(0, 0, kCheckerSquare, kCheckerSquare, kCheckerDark);
    painter.fillRect(kCheckerSquare, kCheckerSquare, kCheckerSquare, kCheckerSquare, kCheckerDark);
    return tile;
}

}  // namespace

PictureCanvas::PictureCanvas(QWidget *parent)
    : QWidget(parent), m_scaler([](const QImage &image, const QSize &size) {
          return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      })
{
    resizeToPicture();
}

void PictureCanvas::setSmoothScaler(SmoothScaler scaler) { m_scaler = std::move(scaler); }

bool PictureCanvas::isSmoothing() const { return needsReduction() && m_reduced.isNull(); }

bool PictureCanvas::needsReduction() const { return !m_image.isNull() && m_zoom < 1.0; }

void PictureCanvas::setImage(const QImage &image, double zoom)
{
    m_image = image;
    m_zoom = zoom;
    resizeToPicture();
    update();
}

void PictureCanvas::setZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    resizeToPicture();
    update();
}

void PictureCanvas::setCheckerboard(bool on)
{
    m_checkerboard = on;
    update();
}

QSize PictureCanvas::scaledSize() const
{
    if (m_image.isNull())
        return QSize();
    return QSize(std::max(1, int(std::lround(m_image.width() * m_zoom))),
                 std::max(1, int(std::lround(m_image.height() * m_zoom))));
}

QSize PictureCanvas::sizeHint() const
{
    return m_image.isNull() ? QSize(0, 0) : scaledSize() + QSize(2 * kMargin, 2 * kMargin);
}

void PictureCanvas::resizeToPicture()
{
    // A reduced picture is averaged once rather than sampled at every repaint: no moire on fine patterns.
    ++m_wanted;
    m_reduced = QImage();
    if (needsReduction()) {
        if (qint64(m_image.width()) * m_image.height() <= kLargePicture)
            m_reduced = m_scaler(m_image, scaledSize());
        else
            smoothLater();
    }
    updateGeometry();
    resize(sizeHint());
}

void PictureCanvas::smoothLater()
{
    if (m_smoothing)
        return;  // started again for what is wanted then, once the one under way ends
    m_smoothing = true;
    // The job holds copies only, so that it may outlive this widget; the watcher goes with the widget.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, wanted = m_wanted] {
        watcher->deleteLater();
        m_smoothing = false;
        if (wanted != m_wanted) {
            if (isSmoothing())
                smoothLater();
            return;
        }
        m_reduced = watcher->result();
        update();
    });
    watcher->setFuture(
        QtConcurrent::run([scaler = m_scaler, image = m_image, size = scaledSize()] { return scaler(image, size); }));
}

void PictureCanvas::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QRect picture(QPoint(kMargin, kMargin), scaledSize());
    const QRect exposed = picture.intersected(event->rect());
    if (m_checkerboard)
        painter.drawTiledPixmap(exposed, checkerTile(), exposed.topLeft() - picture.topLeft());
    // Enlarged pictures keep their pixels sharp, so that single pixels can be judged. A large picture whose reduced
    // picture is still being made is sampled meanwhile.
    if (m_reduced.isNull())
        painter.drawImage(picture, m_image);
    else
        painter.drawImage(picture.topLeft(), m_reduced);
    painter.setPen(QPen(kOutline, 1));
    painter.drawRect(picture.adjusted(-1, -1, 0, 0));
}

}  // namespace clusteredit
