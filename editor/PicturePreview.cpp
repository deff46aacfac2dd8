#include "PicturePreview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

#include "DroppedFile.h"

namespace clusteredit {

namespace {

// The picture as the display takes it; a null image when it has no pixels.
QImage displayImage(const EIF::EifImageBase &picture)
{
    const int width = int(picture.getWidth());
    const int height = int(picture.getHeight());
    const std::vector<uint8_t> &rgba = picture.getRgbaData();
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return QImage();
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    return image.convertToFormat(QImage::Format_ARGB32);  // a copy: `picture` may go
}

// Decodes on a worker thread. It keeps what it needs (the replacement or the cache, and the archive's place) so
// that the records may change meanwhile; only the archive's bytes must stay.
QImage decodeForDisplay(std::shared_ptr<const EIF::EifImageBase> replacement,
                        std::shared_ptr<Theme::PictureCache> cache, int index, ByteView archive)
{
    try {
        if (replacement)
            return displayImage(*replacement);
        if (archive.empty())
            return QImage();
        return displayImage(*cache->picture(index, archive));
    } catch (const std::exception &) {
        return QImage();  // the open reported the broken picture already
    }
}

}  // namespace

PicturePreview::PicturePreview(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(6);
    setSizePolicy(policy);
    setAlignment(Qt::AlignCenter);
    setWidget(m_label);
    connect(&m_decode, &QFutureWatcherBase::finished, this, [this] { decodeFinished(); });
    // Drops land on the viewport, which hands them to the handlers below.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

PicturePreview::~PicturePreview() { waitForDecode(); }

void PicturePreview::showPicture(const Theme::PictureMap &pictures, int index)
{
    const auto found = pictures.find(index);
    if (found == pictures.end()) {
        clear();
        return;
    }
    const Theme::PictureRecord &record = found->second;
    std::function<QImage()> decode = [replacement = record.replacement, cache = pictures.sharedCache(), index,
                                      archive = record.archive] {
        return decodeForDisplay(replacement, cache, index, archive);
    };
    if (m_decode.isRunning()) {
        // Not interrupted, so that it never outlives the bytes it reads; its picture is dropped.
        m_pending = std::move(decode);
        m_showResult = false;
        return;
    }
    m_showResult = true;
    m_decode.setFuture(QtConcurrent::run(std::move(decode)));
}

void PicturePreview::clear()
{
    m_pending = nullptr;
    m_showResult = false;
    m_label->clear();
    m_label->adjustSize();
}

bool PicturePreview::isDecoding() const { return m_showResult || m_pending; }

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

void PicturePreview::waitForDecode()
{
    m_decode.waitForFinished();
    if (m_pending) {
        m_showResult = true;
        m_decode.setFuture(QtConcurrent::run(std::exchange(m_pending, nullptr)));
        m_decode.waitForFinished();
    }
}

void PicturePreview::decodeFinished()
{
    if (m_pending) {
        m_showResult = true;
        m_decode.setFuture(QtConcurrent::run(std::exchange(m_pending, nullptr)));
        return;
    }
    if (!std::exchange(m_showResult, false))
        return;  // superseded by clear()
    m_label->setPixmap(QPixmap::fromImage(m_decode.result()));
    m_label->adjustSize();
}

}  // namespace clusteredit
