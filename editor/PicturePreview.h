#pragma once
// The preview of the selected picture, with a bar of view controls above it: Fit (the default: a picture larger
// than the view is reduced to fit, a smaller one shows at 100%), 1:1, zoom out and in (also Ctrl+wheel, Ctrl+-
// and Ctrl++ while the preview has focus; 1/8 to 32x) with a readout of the zoom ("50%") and the picture's size and
// type ("800 x 480, 32-bit RGBA", broken onto more lines rather than cut) beside them. A line below holds a
// checkerboard behind transparent pixels and, for a replaced picture, "Show original", which shows the picture as the
// file holds it; another one, for a replaced picture, what its conversion lost.
// While the document is compared with another theme, "Other" shows the other theme's picture of the same index
// and "Difference" the pixels that differ between the two (PictureDifference), of this theme's picture as its file
// holds it (what the comparison compared).
// A picture is decoded off the GUI thread (through the document's records and their cache) and shown when its
// decode has ended; a newer request supersedes an older one, so moving through the list never waits for a decode.
// One decode runs at a time and only the latest request waits for it; whatever order decodes end in, the preview
// ends on the picture asked for last. Large pictures are also reduced for Fit off the GUI thread (PictureCanvas).
// While image drops are accepted, one BMP or PNG file dropped onto the picture area is handed on (imageDropped).

#include <QImage>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <future>
#include <memory>

#include "PictureMap.h"
#include "ThemeComparison.h"

class QCheckBox;
class QLabel;
class QMimeData;
class QScrollArea;
class QToolButton;

namespace clusteredit {

class PictureCanvas;

class PicturePreview : public QWidget {
    Q_OBJECT

public:
    // The smallest and largest zoom factors.
    static constexpr double kMinZoom = 1.0 / 8;
    static constexpr double kMaxZoom = 32.0;

    explicit PicturePreview(QWidget *parent = nullptr);
    // Waits for a running decode: it reads the document's bytes.
    ~PicturePreview() override;

    // Shows picture `index` of `pictures` once it is decoded; until then the previous picture stays. A picture that
    // does not decode shows nothing. The decode reads the record's archive in place: the caller keeps `pictures` and
    // the bytes they refer to unchanged until the decode has ended (waitForDecode).
    void showPicture(const Theme::PictureMap &pictures, int index);
    // Shows nothing; a decode still running is not shown.
    void clear();
    // True from showPicture() until its picture is shown (or superseded).
    bool isDecoding() const;
    // Blocks until a running decode has returned; its picture is shown later from the event loop, unless superseded.
    void waitForDecode();
    // Starts no decode until resumeDecoding(), without blocking: a request waiting for the running decode is
    // dropped (it may refer to bytes that are about to change), and requests made meanwhile wait. Returns a function,
    // callable on any thread, that returns once the decode running now has returned, so that work which changes the
    // pictures can outwait it off the GUI thread.
    std::function<void()> pauseDecoding();
    // Starts the request made while paused, if any. Returns true when the pause dropped a request that nothing
    // replaced: the caller shows the selected picture again.
    bool resumeDecoding();

    // Runs one decode job off the GUI thread; the default starts it on a thread of the preview's own, so that a task
    // of the global pool that outwaits it (pauseDecoding) never waits for a thread it holds itself. A test may run the
    // jobs itself, in any order, to play decodes that end late or out of turn; every job must run once.
    using DecodeRunner = std::function<void(std::function<void()> job)>;
    void setDecodeRunner(DecodeRunner runner);

    // The picture shown, at its own size: the original while "Show original" is on, the other theme's picture while
    // "Other" is on, the difference view while "Difference" is on, else the current one. Null when none is
    // shown.
    QImage shownImage() const;
    // The zoom factor the picture is shown at.
    double zoom() const;
    // Zoom steps: to the next step above or below the current factor; 100%; Fit (which follows the view's size).
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    void zoomToFit();

    // Offers the other theme of `comparison` ("Other", "Difference") from the next showPicture on; null takes
    // them away. The comparison is kept until a running decode that uses it has ended.
    void setComparison(std::shared_ptr<const ThemeComparison> comparison);
    // Whether a dropped image file is taken; anything else dropped goes on to the parent widgets.
    void setAcceptsImages(bool accept);
    // Shows the notes of the picture's replacement ("Converted to 8-bit gray", ...) on a line of their own; none hides
    // it. The caller sets them with the picture.
    void setNotes(const QStringList &notes);
    // The notes shown, joined by "; "; empty when none are.
    QString notes() const;

signals:
    void imageDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a decode made: the picture as it now is and, for a replaced one, as the file holds it.
    struct Decoded {
        QImage current;
        QImage original;
        QImage other;  // the compared theme's picture; null without a comparison or when it has none
        QImage difference;
        uint64_t differing = 0;
        int type = 0;
        int otherType = 0;
    };

    void buildBar();
    // Starts `decode` for request `serial` through the runner.
    void startDecode(quint64 serial, std::function<Decoded()> decode);
    // On the GUI thread, when the decode of request `serial` has returned.
    void decodeFinished(quint64 serial, const Decoded &decoded);
    void startPending();
    // Shows the current or the original picture as the toggle says, and the info text.
    void showDecoded();
    // The image the toggles choose among the decoded ones.
    const QImage &chosenImage() const;
    // Makes the comparison toggles match whether there is a comparison.
    void updateComparisonToggles();
    void setZoom(double zoom, bool fit);
    // Fit's factor for `image` in the view's size now: at most 1.
    double fitZoom(const QImage &image) const;
    void updateInfo();
    // "70%".
    static QString zoomText(double zoom);
    // The image file the drag carries, empty when it is not one this preview takes now.
    QString acceptedImage(const QMimeData *data) const;
    // Handles a drag or drop event on the picture area; false for other events.
    bool handleDrag(QEvent *event);

    QScrollArea *m_area;
    PictureCanvas *m_canvas;
    QToolButton *m_fit = nullptr;
    QCheckBox *m_checkerboard = nullptr;
    QCheckBox *m_showOriginal = nullptr;
    QCheckBox *m_showOther = nullptr;
    QCheckBox *m_difference = nullptr;
    QLabel *m_zoom = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_notes = nullptr;

    DecodeRunner m_runner;
    Decoded m_shown;
    std::shared_ptr<const ThemeComparison> m_comparison;
    // Requests are numbered; only the picture of the latest one is ever shown. clear() counts as a request.
    quint64 m_latest = 0;
    quint64 m_shownRequest = 0;  // the request whose picture is shown (m_latest once it has come)
    quint64 m_running = 0;       // the request being decoded, 0 when none; set and cleared on the GUI thread only
    std::shared_future<void> m_runningDone;  // ready once the running decode has returned
    // The latest request made while a decode ran (or while paused): it starts when that decode has ended.
    std::function<Decoded()> m_pending;
    quint64 m_pendingRequest = 0;
    bool m_paused = false;
    bool m_pauseDropped = false;  // the pause dropped a request that nothing replaced since
    QThreadPool m_decodeThread;   // the default runner's one thread
    bool m_fitMode = true;
    bool m_acceptsImages = false;
};

}  // namespace clusteredit
