// The Screen tab's drawing off the GUI thread: only the latest request is ever shown, whatever the order in which
// drawings end. The drawing function waits at a gate that the test opens, so every interleaving is made on purpose,
// never left to timing.

#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "LayoutDrawing.h"

using clusteredit::LayoutDrawing;

namespace {

// A drawing function that reports each call and waits until the test lets that call go.
class GatedDrawing {
public:
    LayoutDrawing::DrawFn function()
    {
        return [this](const Theme::HeaderRecords &records, Theme::LayoutSize size) {
            std::unique_lock<std::mutex> lock(m_mutex);
            const size_t call = m_started.size();
            m_started.push_back(size.width);
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_opened > call; });
            return Theme::renderLayout(records, size);
        };
    }

    // Waits until `count` drawings have started, handling this thread's events meanwhile (a drawing starts when
    // the one before has been handled here); returns the canvas widths they were asked for.
    std::vector<uint64_t> started(size_t count)
    {
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_started.size() >= count)
                    return m_started;
            }
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
    }

    // Lets the next waiting drawing go.
    void openOne()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_opened;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint64_t> m_started;
    size_t m_opened = 0;
};

const Theme::HeaderRecords kTable = {{2, 1, 0, 0, 0, 0, 0, 200, 10, 10, 0, 0}};

}  // namespace

class LayoutDrawingTest : public QObject {
    Q_OBJECT

private slots:
    // Requests 10, 20 and 30 wide while the first is drawn: 20 is never drawn, 10 is drawn but not shown, and only 30
    // is shown, once.
    void onlyTheLatestRequestIsShown()
    {
        GatedDrawing gate;
        LayoutDrawing drawing(nullptr, gate.function());
        QSignalSpy shown(&drawing, &LayoutDrawing::drawn);
        drawing.request(kTable, {10, 1}, 1);
        QCOMPARE(gate.started(1), std::vector<uint64_t>{10});
        drawing.request(kTable, {20, 1}, 1);
        drawing.request(kTable, {30, 1}, 1);
        QVERIFY(drawing.isPending());

        gate.openOne();
        QCOMPARE(gate.started(2), (std::vector<uint64_t>{10, 30}));
        QCOMPARE(shown.count(), 0);
        QVERIFY(drawing.isPending());

        gate.openOne();
        QVERIFY(shown.wait(60000));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<QImage>().width(), 30);
        QVERIFY(!drawing.isPending());
    }

    // A cancel drops the running drawing's result; the next request is drawn and shown.
    void aCancelledDrawingIsNotShown()
    {
        GatedDrawing gate;
        LayoutDrawing drawing(nullptr, gate.function());
        QSignalSpy shown(&drawing, &LayoutDrawing::drawn);
        drawing.request(kTable, {10, 1}, 1);
        gate.started(1);
        drawing.cancel();
        QVERIFY(!drawing.isPending());
        gate.openOne();
        drawing.request(kTable, {40, 1}, 1);
        gate.openOne();
        QVERIFY(shown.wait(60000));
        QCOMPARE(gate.started(2), (std::vector<uint64_t>{10, 40}));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<QImage>().width(), 40);
    }

    // The copy comes at the zoom asked for: its size rounded up, each object's colour where the object shows there;
    // none beyond the size limit, while the drawing itself still comes.
    void theScaledCopyComesAtTheZoom()
    {
        const Theme::HeaderRecords table = {{4, 2, 0, 0, 0, 0, 0, 200, 10, 10, 0, 0},
                                            {2, 2, 4, 0, 0, 0, 0, 10, 200, 10, 0, 0}};
        const QRgb red = qRgb(200, 10, 10);
        const QRgb green = qRgb(10, 200, 10);
        LayoutDrawing drawing;
        QSignalSpy shown(&drawing, &LayoutDrawing::drawn);
        const auto scaledAt = [&](Theme::LayoutSize size, double zoom) {
            shown.clear();
            drawing.request(table, size, zoom);
            return shown.wait(60000) ? shown.at(0).at(1).value<QImage>() : QImage(1, 1, QImage::Format_Mono);
        };
        QImage scaled = scaledAt({6, 2}, 2.5);
        QCOMPARE(shown.at(0).at(2).toDouble(), 2.5);
        QCOMPARE(scaled.size(), QSize(15, 5));
        QCOMPARE(scaled.pixel(1, 1), red);
        QCOMPARE(scaled.pixel(8, 3), red);
        QCOMPARE(scaled.pixel(11, 1), green);
        QCOMPARE(scaled.pixel(14, 4), green);
        scaled = scaledAt({6, 2}, 0.5);
        QCOMPARE(scaled.size(), QSize(3, 1));
        QCOMPARE(scaled.pixel(0, 0), red);
        QCOMPARE(scaled.pixel(2, 0), green);
        QVERIFY(scaledAt({4096, 4096}, 1.01).isNull());
        QCOMPARE(shown.at(0).at(0).value<QImage>().size(), QSize(4096, 4096));
    }

    // What the drawing throws is shown as a failure of the latest request, not as a picture.
    void aFailedDrawingIsReported()
    {
        LayoutDrawing drawing(nullptr, [](const Theme::HeaderRecords &, Theme::LayoutSize) -> EIF::RgbaPicture {
            throw std::bad_alloc();
        });
        QSignalSpy shown(&drawing, &LayoutDrawing::drawn);
        QSignalSpy failed(&drawing, &LayoutDrawing::failed);
        drawing.request(kTable, {10, 1}, 1);
        QVERIFY(failed.wait(60000));
        QCOMPARE(shown.count(), 0);
        QCOMPARE(failed.at(0).at(0).toString(), QString("std::bad_alloc"));
        QVERIFY(!drawing.isPending());
    }
};

QTEST_MAIN(LayoutDrawingTest)
#include "LayoutDrawingTest.moc"
