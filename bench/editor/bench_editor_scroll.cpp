// The longest event-loop stall while the picture table of the 3000-picture (BENCH_PICTURES) sample theme is scrolled
// from top to bottom with thumbnails on, on the offscreen platform: a page every 16 ms, as a user dragging the scroll
// bar would, then until the thumbnails of the last page have come. The meter (StallMeter) records the largest gap
// between the ticks of a 5 ms timer and the most CPU time the GUI thread spent between two ticks; the same meter over
// an idle event loop is the baseline, measured in the same run. Usage: bench_editor_scroll [ROUNDS] (default 3). Not a
// test: it reports, it does not judge.

#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <optional>
#include <string>

#include "BenchPictures.h"
#include "BenchProgram.h"
#include "BenchSample.h"
#include "BenchWindow.h"
#include "EditorHarness.h"
#include "StallMeter.h"

namespace {

using benchsupport::runLoopUntil;
using benchsupport::Stall;
using benchsupport::StallMeter;

const int kPictures = testsupport::benchPictures(3000);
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
    const benchsupport::BenchProgram program(argc, argv);
    const int rounds = program.rounds();
    const QString path = benchsupport::writeBenchSample(program.folder(), kPictures);

    EditorHarness editor;
    if (!benchsupport::openInBenchWindow(editor, path, kPictures, "bench_editor_scroll"))
        return 1;
    QTableView &view = *editor.list();
    // The shown window's first page of thumbnails is no part of the idle loop.
    runLoopUntil([&] { return visibleThumbnailsShown(view); }, 20000);
    StallMeter meter;
    const Stall idle = benchsupport::measureIdle(meter);

    QLineEdit *filter = editor.search();
    const std::string what = "scroll through " + std::to_string(kPictures) + " rows";
    const std::optional<Stall> worst = benchsupport::measureRounds(
        meter, rounds, what.c_str(), "bench_editor_scroll: the sample did not open or its thumbnails did not come",
        [&] {
            // Each round starts without thumbnails, as after an open.
            filter->clear();
            return editor.open(path) && editor.pictureRows() == kPictures;
        },
        [&] { return scrollThrough(view); });
    if (!worst)
        return 1;
    benchsupport::printWorst("scrolling", *worst, idle);
    return 0;
}
