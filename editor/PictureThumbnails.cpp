#include "PictureThumbnails.h"

#include <QImage>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>

namespace clusteredit {

namespace {

// Thumbnails of about 32x32 pixels take 4 KB; this keeps several thousand, which is every row of a large theme.
constexpr int kCacheBytes = 24 << 20;
// Leaves a core to the GUI thread and to the window's own tasks.
constexpr int kMaxWorkers = 2;

// What a worker needs of a picture, taken on the GUI thread, so that the records may change meanwhile; only the
// archive's bytes must stay.
struct PictureSource {
    std::shared_ptr<const EIF::EifImageBase> replacement;
    std::shared_ptr<Theme::PictureCache> cache;
    int index = 0;
    ByteView archive;
};

// The picture scaled into the thumbnail box, aspect kept; null when it does not decode (the open reported it).
QImage makeThumbnail(const PictureSource &source)
{
    try {
        const std::shared_ptr<const EIF::EifImageBase> picture =
            source.replacement ? source.replacement : source.cache->picture(source.index, source.archive);
        const int width = int(picture->getWidth());
        const int height = int(picture->getHeight());
        const std::vector<uint8_t> &pixels = picture->getRgbaData();
        if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) * 4)
            return QImage();
        const QImage full(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
        const QSize box =
            QSize(width, height)
                .boundedTo(QSize(width, height)
                               .scaled(PictureThumbnails::kMaxWidth, PictureThumbnails::kHeight, Qt::KeepAspectRatio));
        // scaled() copies, so `picture` may go.
        return full.scaled(box.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } catch (const std::exception &) {
        return QImage();
    }
}

}  // namespace

PictureThumbnails::PictureThumbnails(QObject *parent) : QObject(parent), m_cache(kCacheBytes)
{
    m_pool.setMaxThreadCount(std::max(1, std::min(kMaxWorkers, QThread::idealThreadCount() - 1)));
    connect(this, &PictureThumbnails::madeOnWorker, this, &PictureThumbnails::take, Qt::QueuedConnection);
}

PictureThumbnails::~PictureThumbnails() { m_pool.waitForDone(); }

void PictureThumbnails::setPictures(const Theme::PictureMap *pictures)
{
    m_pool.waitForDone();
    ++m_generation;
    m_pictures = pictures;
    m_cache.clear();
    m_pending.clear();
    m_queue.clear();
    m_running = 0;
}

void PictureThumbnails::setWanted(std::function<bool(int)> wanted) { m_wanted = std::move(wanted); }

QPixmap PictureThumbnails::thumbnail(int index)
{
    if (const QPixmap *made = m_cache.object(index))
        return *made;
    if (m_paused || m_pictures == nullptr || m_pending.count(index) != 0)
        return QPixmap();
    m_pending[index] = ++m_serial;
    m_queue.push_back(index);
    startNext();
    return QPixmap();
}

bool PictureThumbnails::isRequested(int index) const { return m_pending.count(index) != 0 || m_cache.contains(index); }

void PictureThumbnails::forget(int index)
{
    m_cache.remove(index);
    // A thumbnail of the old pixels may still be on its way: it is dropped, and the next look asks again.
    m_pending.erase(index);
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), index), m_queue.end());
}

void PictureThumbnails::pause() { pauseWithoutWaiting()(); }

std::function<void()> PictureThumbnails::pauseWithoutWaiting()
{
    m_paused = true;
    ++m_generation;
    m_running = 0;
    // Whatever was asked for is asked for again once the rows are painted after resume().
    m_pending.clear();
    m_queue.clear();
    return [this] { m_pool.waitForDone(); };
}

void PictureThumbnails::resume()
{
    if (!std::exchange(m_paused, false))
        return;
    emit thumbnailsResumed();
}

void PictureThumbnails::startNext()
{
    while (m_running < m_pool.maxThreadCount() && !m_queue.empty()) {
        const int index = m_queue.back();
        m_queue.pop_back();
        const auto found = m_pictures->find(index);
        if (found == m_pictures->end() || (m_wanted && !m_wanted(index))) {
            m_pending.erase(index);  // asked again if its row is painted again
            continue;
        }
        const Theme::PictureRecord &record = found->second;
        PictureSource source{record.replacement, m_pictures->sharedCache(), index, record.archive};
        ++m_running;
        m_pool.start([this, generation = m_generation, serial = m_pending.at(index), source = std::move(source)] {
            emit madeOnWorker(generation, serial, source.index, makeThumbnail(source));
        });
    }
}

void PictureThumbnails::take(quint64 generation, quint64 serial, int index, const QImage &image)
{
    if (generation != m_generation)
        return;
    --m_running;
    const auto pending = m_pending.find(index);
    if (pending != m_pending.end() && pending->second == serial) {
        m_pending.erase(pending);
        auto *pixmap = new QPixmap(QPixmap::fromImage(image));
        const int bytes = std::max(1, pixmap->width() * pixmap->height() * 4);
        m_cache.insert(index, pixmap, bytes);
        emit thumbnailReady(index);
    }
    startNext();
}

}  // namespace clusteredit
