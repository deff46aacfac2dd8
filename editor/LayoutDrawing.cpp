/*
 * Runs one drawing at a time: request() calls start(), which hands a worker its own copies, and
 * the watcher brings the result back to finished(), which emits it, drops it or starts the waiting
 * request. The counters and flags are touched only in the object's own thread, so they need no
 * lock.
 */
#include "LayoutDrawing.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <utility>

#include "ObjectOutlines.h"
#include "TaskRunner.h"

namespace clusteredit {

namespace {

// The picture as an image that owns its pixels without a copy: they go when the image's last copy goes.
QImage imageOf(EIF::RgbaPicture picture)
{
    // The vector moves to the heap so that the pixel pointer stays valid after this function
    // returns. Rows are packed at width * 4 bytes, without padding.
    auto *pixels = new std::vector<uint8_t>(std::move(picture.rgba));
    return QImage(
        pixels->data(), int(picture.width), int(picture.height), int(picture.width) * 4, QImage::Format_RGBA8888,
        [](void *owned) { delete static_cast<std::vector<uint8_t> *>(owned); }, pixels);
}

// `image` at `zoom`, as drawn() promises; null when too large.
QImage scaledCopy(const QImage &image, double zoom)
{
    // Rounded up, so 101 pixels at 0.5 give 51. The product is taken in 64 bits, and 4096 x 4096
    // just fits the limit.
    const auto width = uint64_t(std::ceil(image.width() * zoom));
    const auto height = uint64_t(std::ceil(image.height() * zoom));
    if (width == 0 || height == 0 || width * height > LayoutDrawing::kMaxScaledPixels)
        return QImage();
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    if (width == uint64_t(image.width()) && height == uint64_t(image.height()))
        return opaque;
    return opaque.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

LayoutDrawing::LayoutDrawing(QObject *parent, DrawFn draw)
    : QObject(parent), m_draw(draw ? std::move(draw) : DrawFn(Theme::renderLayout))
{
}

LayoutDrawing::~LayoutDrawing() = default;

void LayoutDrawing::request(Theme::HeaderRecords records, Theme::LayoutSize size, double zoom,
                            std::optional<ObjectFilter> outlines)
{
    ++m_latest;
    m_pending = true;
    Request request{std::move(records), size, zoom, outlines};
    if (m_running)
        m_waiting = std::move(request);
    else
        start(std::move(request));
}

void LayoutDrawing::cancel()
{
    ++m_latest;
    m_waiting.reset();
    m_pending = false;
}

void LayoutDrawing::start(Request request)
{
    m_running = true;
    // Also right for a request that waited: a later request would have replaced it and a cancel
    // removed it, so m_latest is still its number.
    const uint64_t generation = m_latest;
    auto *watcher = new QFutureWatcher<Result>(this);
    // Connected before setFuture(), so that a quick ending is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        const Result result = watcher->result();
        watcher->deleteLater();
        finished(generation, result);
    });
    // The worker gets copies of everything it uses, so it never touches this object.
    watcher->setFuture(QtConcurrent::run([draw = m_draw, request = std::move(request)] {
        Result result;
        result.error = messageOf([&] {
            result.image = imageOf(draw(request.records, request.size));
            result.scaled = scaledCopy(result.image, request.zoom);
            // Only the scaled copy gets outlines; the full-size image stays without them.
            if (request.outlines && !result.scaled.isNull()) {
                QPainter painter(&result.scaled);
                paintObjectOutlines(painter, request.records, Theme::paintOrder(request.records), *request.outlines,
                                    request.size, QPointF(0, 0), request.zoom, QRectF(result.scaled.rect()));
            }
            result.zoom = request.zoom;
        });
        return result;
    }));
}

void LayoutDrawing::finished(uint64_t generation, const Result &result)
{
    m_running = false;
    if (m_waiting) {
        // Emptied before start(), which marks the object as running again; m_pending stays true.
        start(std::move(*std::exchange(m_waiting, std::nullopt)));
        return;  // the result belongs to a superseded request
    }
    // Request 1 running, then a cancel: m_latest is 2, so result 1 is dropped.
    if (generation != m_latest)
        return;  // superseded by a cancel
    // Cleared before the signals, so that a receiver's new request() keeps its own pending mark.
    m_pending = false;
    if (result.error.isEmpty())
        emit drawn(result.image, result.scaled, result.zoom);
    else
        emit failed(result.error);
}

}  // namespace clusteredit
