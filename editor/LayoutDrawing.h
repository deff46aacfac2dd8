#pragma once
// The Screen tab's drawing of the objects table (Theme::renderLayout), made on a worker thread of the global pool so
// that a large canvas or table never stalls the window. Only the latest request is ever shown: a request that comes
// while a drawing runs waits (replacing any request that waited before it, which is then never drawn), and the
// running drawing's result is dropped when a later request exists by the time it ends. Which results are shown
// depends only on the order of requests and endings on the GUI thread, never on the threads' timing. With the drawing
// comes its copy scaled to the zoom asked for, with the objects' outlines when they are asked for, ready to be copied
// to the screen as it is.

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "ObjectFilter.h"
#include "ScreenLayout.h"

namespace clusteredit {

class LayoutDrawing : public QObject {
    Q_OBJECT

public:
    using DrawFn = std::function<EIF::RgbaPicture(const Theme::HeaderRecords &, Theme::LayoutSize)>;

    // Draws with `draw` (tests pass one that waits for them); Theme::renderLayout when none is given.
    explicit LayoutDrawing(QObject *parent = nullptr, DrawFn draw = {});
    // Does not wait: a drawing still running ends on its worker thread and its result is dropped.
    ~LayoutDrawing() override;

    // The largest scaled copy made, in pixels (64 MB); beyond it the copy is left out.
    static constexpr uint64_t kMaxScaledPixels = 16ull * 1024 * 1024;

    // Asks for the drawing of `records` on `size` and its copy at `zoom`, on which every object that `outlines`
    // admits is outlined (paintObjectOutlines), none when there is no filter. Every earlier request is superseded.
    void request(Theme::HeaderRecords records, Theme::LayoutSize size, double zoom,
                 std::optional<ObjectFilter> outlines = std::nullopt);
    // Supersedes every request without a new one: nothing is shown until the next request.
    void cancel();
    // Whether the latest request has neither been shown nor failed yet.
    bool isPending() const { return m_pending; }

signals:
    // The drawing of the latest request, on the GUI thread, and its copy at `zoom` (Format_RGB32, ceil(width * zoom)
    // x ceil(height * zoom) pixels, nearest pixels: no smoothing); a null copy when it would be larger than
    // kMaxScaledPixels.
    void drawn(const QImage &image, const QImage &scaled, double zoom);
    // The latest request could not be drawn (the drawing's message, e.g. out of memory).
    void failed(const QString &message);

private:
    struct Request {
        Theme::HeaderRecords records;
        Theme::LayoutSize size;
        double zoom = 1;
        std::optional<ObjectFilter> outlines;
    };
    struct Result {
        QImage image;
        QImage scaled;
        double zoom = 1;
        QString error;
    };

    void start(Request request);
    void finished(uint64_t generation, const Result &result);

    DrawFn m_draw;
    uint64_t m_latest = 0;             // generation of the latest request
    std::optional<Request> m_waiting;  // the latest request, while an earlier drawing still runs
    bool m_running = false;
    bool m_pending = false;
};

}  // namespace clusteredit
