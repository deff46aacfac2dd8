// The longest event-loop stall while the picture table of the 3000-picture sample theme is scrolled from top to
// bottom with thumbnails on, on the offscreen platform: a page every 16 ms, as a user dragging the scroll bar would,
// then until the thumbnails of the last page have come. The meter (StallMeter) records the largest gap between the
// ticks of a 5 ms timer and the most CPU time the GUI thread spent between two ticks; the same meter over an idle
// event loop is the baseline, measured in the same run.
// Usage: bench_editor_scroll [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>

#include "EditorHarness.h"
#include "SampleTheme.h"
#include "StallMeter.h"
#include "TempDir.h"

namespace {

using benchsupport::runLoopUntil;
using benchsupport::Stall;
using benchsupport::StallMeter;

constexpr int kPictures = 3000;
constexpr int kFrameMs = 16;

// Whether every row now on screen shows its thumbnail.
bool visibleThumbnailsShown(QTableView &view)
{
    const int top = view.rowAt(0);
    const int bottom = view.rowAt(view.viewport()->height() - 1);
    for (int row = std::max(top, 0); row <= (bottom < 0 ? view.model()->rowCount() - 1 : bottom); ++row)
        if (view.model()->index(row, 0).data(Qt::DecorationRole).isNull())
            return false;
    return true;
}

// Scrolls `view` from its top to its bottom a page per frame, then waits for the last page's thumbnails; false when
// they did not come.
bool scrollThrough(QTableView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->minimum());
    while (bar->value() < bar->maximum()) {
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        runLoopUntil([] { return false; }, kFrameMs);
    }
    return runLoopUntil([&] { return visibleThumbnailsShown(view); }, 20000);
}

}  // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int rounds = benchsupport::roundsFrom(argc, argv);

    const testsupport::TempDir folder;
    const auto file = folder / "sample.vbf";
    Theme::writeSampleTheme(file, {kPictures, 3, 1});
    const QString path = QString::fromStdString(file.string());

    EditorHarness editor;
    editor.window->resize(1280, 800);
    if (!editor.open(path) || editor.pictureRows() != kPictures) {
        std::fprintf(stderr, "bench_editor_scroll: the sample did not open\n");
        return 1;
    }
    QTableView &view = *editor.list();
    StallMeter meter;
    const Stall idle = benchsupport::measureIdle(meter);

    Stall worst;
    for (int round = 1; round <= rounds; ++round) {
        // Each round starts without thumbnails, as after an open.
        editor.window->findChild<QLineEdit *>("lineEdit_search")->clear();
        editor.open(path);
        QElapsedTimer clock;
        clock.start();
        meter.start();
        if (!scrollThrough(view)) {
            std::fprintf(stderr, "bench_editor_scroll: the last page's thumbnails did not come\n");
            return 1;
        }
        const Stall stall = meter.stop();
        worst = benchsupport::worstOf(worst, stall);
        std::printf("scroll through %d rows, round %d: %lld ms in all; longest gap %.0f ms, most GUI-thread CPU "
                    "between ticks %.1f ms\n",
                    kPictures, round, static_cast<long long>(clock.elapsed()), stall.wallMs, stall.cpuMs);
    }
    std::printf("while scrolling: longest gap %.0f ms (%.1fx idle), most GUI-thread CPU between ticks %.1f ms (%.1fx "
                "idle; idle: %.0f ms, %.1f ms; tick %d ms)\n",
                worst.wallMs, worst.wallMs / std::max(idle.wallMs, 0.1), worst.cpuMs,
                worst.cpuMs / std::max(idle.cpuMs, 0.1), idle.wallMs, idle.cpuMs, benchsupport::kTickMs);
    return 0;
}
