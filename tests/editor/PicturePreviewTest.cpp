// The preview's decodes, played deterministically: the test runs the decode jobs itself, in the order it chooses,
// and delivers their reports when it chooses. Whatever the order, the preview ends on the picture asked for last; a
// pause lets work outwait the running decode without blocking; large pictures are reduced off the GUI thread.

#include <QApplication>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "EifConverter.h"
#include "PictureCanvas.h"
#include "PictureMap.h"
#include "PicturePreview.h"
#include "WorkerGate.h"

using clusteredit::PictureCanvas;
using clusteredit::PicturePreview;

namespace {

const QRgb kColours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(90, 90, 90)};
constexpr int kCount = 4;

// Pictures 0 to 3, each 6 x 4 of one colour, held decoded as replacements are.
Theme::PictureMap colourPictures()
{
    Theme::PictureMap pictures;
    for (int index = 0; index < kCount; ++index) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 6 * 4; ++i)
            rgba.insert(rgba.end(), {uint8_t(qRed(kColours[index])), uint8_t(qGreen(kColours[index])),
                                     uint8_t(qBlue(kColours[index])), 255});
        auto picture = EIF::EifConverter::makeEif(14);
        picture->setRgbaData(6, 4, rgba);
        Theme::PictureRecord &record = pictures[index];
        record.index = index;
        record.type = 14;
        record.width = 6;
        record.height = 4;
        record.replacement = std::move(picture);
    }
    return pictures;
}

// The index of the picture the preview shows, -1 for none.
int shownPicture(const PicturePreview &preview)
{
    const QImage image = preview.shownImage();
    if (image.isNull())
        return -1;
    for (int index = 0; index < kCount; ++index)
        if (image.pixel(0, 0) == kColours[index])
            return index;
    return -2;
}

// Holds the decode jobs until the test runs them.
struct HeldJobs {
    std::vector<std::function<void()>> jobs;
    std::vector<bool> ran;
    PicturePreview::DecodeRunner runner()
    {
        return [this](std::function<void()> job) {
            jobs.push_back(std::move(job));
            ran.push_back(false);
        };
    }
    void run(size_t i)
    {
        QVERIFY2(i < jobs.size() && !ran[i], "no such job waiting");
        ran[i] = true;
        jobs[i]();
    }
    void runAll()
    {
        for (size_t i = 0; i < jobs.size(); ++i)
            if (!ran[i])
                run(i);
    }
};

}  // namespace

class PicturePreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Each case is a script: "s2" asks for picture 2, "r1" runs decode job 1 (counted from 0), "d" delivers the
    // reports of the jobs that have run. After every delivery the preview shows the picture asked for last or, while
    // that one is still on its way, what it showed before; at the end it shows the picture asked for last.
    void previewEndsOnTheLatestRequest_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::newRow("one at a time") << QStringList{"s0", "r0", "d", "s1", "r1", "d"};
        QTest::newRow("a burst: only the first and the last are decoded")
            << QStringList{"s0", "s1", "s2", "s3", "r0", "d", "r1", "d"};
        // The first decode has returned but its report has not come when the next request is made.
        QTest::newRow("request between a decode's end and its report")
            << QStringList{"s0", "s1", "r0", "s2", "d", "r1", "d"};
        QTest::newRow("reports delivered late, all at once")
            << QStringList{"s1", "r0", "s3", "s0", "d", "r1", "s2", "d", "r2", "d"};
        QTest::newRow("back to the picture shown") << QStringList{"s0", "r0", "d", "s1", "s0", "r1", "d", "r2", "d"};
    }

    void previewEndsOnTheLatestRequest()
    {
        QFETCH(QStringList, script);
        const Theme::PictureMap pictures = colourPictures();
        HeldJobs held;
        PicturePreview preview;
        preview.setDecodeRunner(held.runner());
        int latest = -1;
        int shown = -1;
        for (const QString &step : script) {
            if (step.startsWith('s')) {
                latest = step.mid(1).toInt();
                preview.showPicture(pictures, latest);
            } else if (step.startsWith('r')) {
                held.run(size_t(step.mid(1).toInt()));
            } else {
                QCoreApplication::sendPostedEvents();
                const int now = shownPicture(preview);
                QVERIFY2(now == latest || now == shown, qPrintable(QString("%1 shown after %2").arg(now).arg(step)));
                shown = now;
            }
        }
        QCOMPARE(shownPicture(preview), latest);
        QVERIFY(!preview.isDecoding());
        held.runAll();
    }

    // A pause starts nothing, drops the request that waited (it may refer to bytes about to change) and hands out a
    // wait for the running decode; resuming starts what was asked for meanwhile, or says that the picture must be
    // asked for again.
    void pauseStartsNothingAndResumeCatchesUp()
    {
        const Theme::PictureMap pictures = colourPictures();
        HeldJobs held;
        PicturePreview preview;
        preview.setDecodeRunner(held.runner());
        preview.showPicture(pictures, 0);
        preview.showPicture(pictures, 1);  // waits for decode 0
        QCOMPARE(int(held.jobs.size()), 1);
        const std::function<void()> idle = preview.pauseDecoding();
        held.run(0);
        idle();  // returns: the running decode has ended
        QCoreApplication::sendPostedEvents();
        QCOMPARE(int(held.jobs.size()), 1);  // the waiting request was dropped, not started
        QCOMPARE(shownPicture(preview), -1);
        QVERIFY(preview.resumeDecoding());  // so the caller asks again
        QCOMPARE(int(held.jobs.size()), 1);

        // A request made while paused waits for the resume, and needs no second asking.
        preview.pauseDecoding()();
        preview.showPicture(pictures, 2);
        QCOMPARE(int(held.jobs.size()), 1);
        QVERIFY(!preview.resumeDecoding());
        QCOMPARE(int(held.jobs.size()), 2);
        held.run(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shownPicture(preview), 2);
    }

    // The wait a pause hands out is for a worker thread: the GUI thread goes on while the decode is held.
    void pauseDoesNotWaitOnTheGuiThread()
    {
        const Theme::PictureMap pictures = colourPictures();
        WorkerGate gate;
        PicturePreview preview;
        preview.setDecodeRunner([&gate](std::function<void()> job) {
            QThreadPool::globalInstance()->start([&gate, job = std::move(job)] {
                gate.wait();
                job();
            });
        });
        preview.showPicture(pictures, 3);
        gate.awaitArrival();
        std::function<void()> idle = preview.pauseDecoding();  // returns at once
        QVERIFY(!gate.timedOut());
        std::thread waiter([&idle] { idle(); });
        gate.open();
        waiter.join();
        QVERIFY(!gate.timedOut());
        QVERIFY(!preview.resumeDecoding());
        QTRY_COMPARE(shownPicture(preview), 3);
    }

    // A large picture is reduced on a worker thread: the GUI thread paints it sampled meanwhile and goes on; a
    // small one is reduced at once.
    void largePicturesAreReducedOffTheGuiThread()
    {
        WorkerGate gate;
        std::mutex mutex;
        std::vector<bool> onGuiThread;
        PictureCanvas canvas;
        canvas.setSmoothScaler([&](const QImage &image, const QSize &size) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                onGuiThread.push_back(QThread::currentThread() == qApp->thread());
            }
            if (qint64(image.width()) * image.height() > PictureCanvas::kLargePicture)
                gate.wait();
            return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        });

        QImage small(400, 300, QImage::Format_ARGB32);
        small.fill(Qt::red);
        canvas.setImage(small, 0.5);
        QVERIFY(!canvas.isSmoothing());
        QCOMPARE(onGuiThread, std::vector<bool>{true});

        QImage large(1200, 1000, QImage::Format_ARGB32);
        large.fill(Qt::blue);
        canvas.setImage(large, 0.25);
        QVERIFY(canvas.isSmoothing());
        QCOMPARE(canvas.size(), QSize(300, 250) + QSize(4, 4));
        gate.awaitArrival();
        // Held on the worker, the picture still paints (sampled) and the GUI thread is free.
        const QImage painted = canvas.grab().toImage();
        QCOMPARE(QColor(painted.pixel(150, 125)), QColor(Qt::blue));
        gate.open();
        QTRY_VERIFY(!canvas.isSmoothing());
        QVERIFY(!gate.timedOut());
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(onGuiThread, (std::vector<bool>{true, false}));
    }

    // A reduction that ends after the picture or zoom changed is dropped, and the one wanted then is made.
    void aSupersededReductionIsDropped()
    {
        std::vector<QSize> asked;
        std::mutex mutex;
        PictureCanvas canvas;
        canvas.setSmoothScaler([&](const QImage &image, const QSize &size) {
            std::lock_guard<std::mutex> lock(mutex);
            asked.push_back(size);
            return image.scaled(size);
        });
        QImage large(1200, 1000, QImage::Format_ARGB32);
        large.fill(Qt::green);
        canvas.setImage(large, 0.5);
        canvas.setZoom(0.25);  // before the first reduction has come
        QTRY_VERIFY(!canvas.isSmoothing());
        const QImage painted = canvas.grab().toImage();
        QCOMPARE(painted.size(), QSize(304, 254));
        std::lock_guard<std::mutex> lock(mutex);
        QVERIFY(!asked.empty());
        QCOMPARE(asked.back(), QSize(300, 250));
    }
};

QTEST_MAIN(PicturePreviewTest)
#include "PicturePreviewTest.moc"
