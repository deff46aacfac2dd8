// The longest event-loop stall while an object of the Screen tab is moved by the arrow keys, on the sample theme of
// 3067 (BENCH_PICTURES) pictures, whose objects table has 6134 rows (two per picture), on the offscreen platform: a
// key repeat every 33 ms for a second, as a held arrow key sends them, then until the last drawing has come. The
// meter (StallMeter) records the largest gap between the ticks of a 5 ms timer and the most CPU time the GUI thread
// spent between two ticks; the same meter over an idle event loop is the baseline, measured in the same run. Usage:
// bench_editor_screen_move [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>
#include <optional>
#include <string>

#include "BenchPictures.h"
#include "BenchSample.h"
#include "EditorHarness.h"
#include "ScreenTab.h"
#include "ScreenView.h"
#include "StallMeter.h"
#include "TempDir.h"

namespace {

using benchsupport::runLoopUntil;
using benchsupport::Stall;
using benchsupport::StallMeter;
using clusteredit::ScreenTab;
using clusteredit::ScreenView;

const int kPictures = testsupport::benchPictures(3067);
constexpr int kRepeatMs = 33;
constexpr int kRepeats = 30;

// Holds an arrow key for kRepeats repeats (right in even rounds, left in odd ones, so the object stays in place over
// two rounds), then waits for the drawing of the last move; false when it did not come.
bool holdArrowKey(ScreenView &view, int round)
{
    const int key = round % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        QApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat > 0));
        runLoopUntil([] { return false; }, kRepeatMs);
    }
    QApplication::postEvent(&view, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    return runLoopUntil([&] { return !view.isDrawing(); }, 60000);
}

}  // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int rounds = benchsupport::roundsFrom(argc, argv);

    const testsupport::TempDir folder;
    const QString path = benchsupport::writeBenchSample(folder, kPictures);

    EditorHarness editor;
    editor.window->resize(1280, 800);
    editor.window->show();
    if (!editor.open(path) || editor.pictureRows() != kPictures) {
        std::fprintf(stderr, "bench_editor_screen_move: the sample did not open\n");
        return 1;
    }
    auto *tab = editor.window->findChild<ScreenTab *>("tab_screen");
    editor.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(tab);
    ScreenView &view = *tab->view();
    // An object in the middle of the table, selected in the table as a user would.
    editor.table()->selectRow(editor.table()->model()->rowCount() / 2);
    view.setFocus();
    if (view.selectedRow() < 0 || !runLoopUntil([&] { return !view.isDrawing(); }, 60000)) {
        std::fprintf(stderr, "bench_editor_screen_move: no object selected or the drawing did not come\n");
        return 1;
    }

    // The window's first paints and the picture table's thumbnails are no part of a move.
    runLoopUntil([] { return false; }, 3000);
    StallMeter meter;
    const Stall idle = benchsupport::measureIdle(meter);
    const std::string what =
        std::to_string(kRepeats) + " arrow-key moves among " + std::to_string(view.records().size()) + " objects";
    int round = 0;
    const std::optional<Stall> worst = benchsupport::measureRounds(
        meter, rounds, what.c_str(), "bench_editor_screen_move: the drawing did not come", [] { return true; },
        [&] { return holdArrowKey(view, round++); });
    if (!worst)
        return 1;
    benchsupport::printWorst("moving", *worst, idle);
    return 0;
}
