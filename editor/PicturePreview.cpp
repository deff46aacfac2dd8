#include "PicturePreview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>

#include "DroppedFile.h"

namespace clusteredit {

PicturePreview::PicturePreview(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(6);
    setSizePolicy(policy);
    setAlignment(Qt::AlignCenter);
    setWidget(m_label);
    // Drops land on the viewport, which hands them to the handlers below.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void PicturePreview::showPicture(const Theme::PictureRecord &record)
{
    m_label->setPixmap(pixmapOf(record));
    m_label->adjustSize();
}

void PicturePreview::clear()
{
    m_label->clear();
    m_label->adjustSize();
}

void PicturePreview::forget(int index) { m_pixmaps.erase(index); }

void PicturePreview::forgetAll() { m_pixmaps.clear(); }

void PicturePreview::setAcceptsImages(bool accept) { m_acceptsImages = accept; }

QString PicturePreview::acceptedImage(const QMimeData *data) const
{
    return m_acceptsImages ? droppedFile(data, {"bmp", "png"}) : QString();
}

void PicturePreview::dragEnterEvent(QDragEnterEvent *event) { dragMoveEvent(event); }

void PicturePreview::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptedImage(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PicturePreview::dropEvent(QDropEvent *event)
{
    const QString path = acceptedImage(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit imageDropped(path);
}

QPixmap PicturePreview::pixmapOf(const Theme::PictureRecord &record)
{
    const auto cached = m_pixmaps.find(record.index);
    if (cached != m_pixmaps.end())
        return cached->second;
    if (!record.eif)
        return QPixmap();
    const EIF::EifImageBase &picture = *record.eif;
    const int width = int(picture.getWidth());
    const int height = int(picture.getHeight());
    const std::vector<uint8_t> &rgba = picture.getRgbaData();
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return QPixmap();
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
    m_pixmaps[record.index] = pixmap;
    return pixmap;
}

}  // namespace clusteredit
