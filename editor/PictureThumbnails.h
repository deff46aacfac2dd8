#pragma once
// Small pictures of a theme's pictures for the picture table, made on worker threads on demand and kept, up to a
// number of bytes, on the GUI thread. Requests wait in a queue the GUI thread owns; the newest request starts first,
// and one whose row is no longer shown when its turn comes is dropped, so scrolling through thousands of rows
// decodes only what the user looks at. A finished thumbnail arrives through a queued signal.

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "PictureMap.h"

class QImage;

namespace clusteredit {

class PictureThumbnails : public QObject {
    Q_OBJECT

public:
    // The box a thumbnail fits in, aspect kept: 32 pixels high, up to 64 wide.
    static constexpr int kHeight = 32;
    static constexpr int kMaxWidth = 64;

    explicit PictureThumbnails(QObject *parent = nullptr);
    // Waits for the thumbnails being made: they read the pictures' bytes.
    ~PictureThumbnails() override;

    // The pictures thumbnails are made of; null makes none. Forgets every thumbnail and request. The caller keeps
    // `pictures` and the bytes they refer to unchanged while thumbnails are made (see pause).
    void setPictures(const Theme::PictureMap *pictures);
    // Whether a request for picture `index` is still worth making when its turn comes (its row is shown). By default
    // every request is.
    void setWanted(std::function<bool(int index)> wanted);

    // The thumbnail of picture `index`, or a null pixmap when it is not made yet; then it is requested, unless paused.
    QPixmap thumbnail(int index);
    // Whether picture `index` has a thumbnail or was requested since the pictures were set.
    bool isRequested(int index) const;
    // Forgets the thumbnail of picture `index` (its pixels changed); the next look requests it again.
    void forget(int index);

    // While paused, nothing is requested or started; the call waits for the thumbnails being made, whose results
    // are dropped, so that the caller may then change the pictures. Resuming emits thumbnailsResumed.
    void pause();
    // As pause, without waiting: returns a function, callable on any thread, that waits for the thumbnails being
    // made, so that work which changes the pictures can outwait them off the GUI thread. Call it before resume().
    std::function<void()> pauseWithoutWaiting();
    void resume();

signals:
    void thumbnailReady(int index);
    // Rows shown while paused may now ask again.
    void thumbnailsResumed();
    // From a worker thread; queued to the GUI thread.
    void madeOnWorker(quint64 generation, quint64 serial, int index, const QImage &image);

private:
    void startNext();
    void take(quint64 generation, quint64 serial, int index, const QImage &image);

    const Theme::PictureMap *m_pictures = nullptr;
    std::function<bool(int)> m_wanted;
    QCache<int, QPixmap> m_cache;      // by bytes
    std::map<int, quint64> m_pending;  // queued or running requests by index, with the serial of each
    std::vector<int> m_queue;          // waiting requests, newest last
    quint64 m_serial = 0;
    int m_running = 0;
    quint64 m_generation = 0;  // counts setPictures and pause: older results are neither kept nor counted as running
    bool m_paused = false;
    QThreadPool m_pool;  // last: it waits for its jobs before the members they report to go
};

}  // namespace clusteredit
