// The longest event-loop stalls on the Screen tab of the sample theme of 3067 (BENCH_PICTURES) pictures, whose
// objects table has 6134 rows (two per picture), on the offscreen platform, in two passes:
// - moves: an arrow key held on the selected object, a repeat every 33 ms for a second, then until the last drawing
//   has come;
// - zoom steps: View > Zoom in four times and Zoom out four times, then Fit, a step every 100 ms, then until the
//   picture for the last zoom has come; every step repaints the whole view.
// The meter (StallMeter) records the largest gap between the ticks of a 5 ms timer and the most CPU time the GUI thread
// spent between two ticks; the same meter over an idle event loop is the baseline, measured in the same run. Usage:
// bench_editor_screen_move [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>
#include <optional>
#include <string>

#include "BenchPictures.h"
#include "BenchProgram.h"
#include "BenchSample.h"
#include "BenchWindow.h"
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
constexpr int kZoomStepMs = 100;
constexpr int kZoomSteps = 4;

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

// Zooms in and out by the View menu's steps and back to Fit, then waits for the picture of the last zoom; false when
// it did not come.
bool stepZoom(EditorHarness &editor, const ScreenView &view)
{
    const auto step = [&](const char *action) {
        editor.action(action)->trigger();
        runLoopUntil([] { return false; }, kZoomStepMs);
    };
    for (int in = 0; in < kZoomSteps; ++in)
        step("actionZoomIn");
    for (int out = 0; out < kZoomSteps; ++out)
        step("actionZoomOut");
    step("actionZoomFit");
    return runLoopUntil([&] { return !view.isDrawing(); }, 60000);
}

}  // namespace

int main(int argc, char **argv)
{
    const benchsupport::BenchProgram program(argc, argv);
    const int rounds = program.rounds();
    const QString path = benchsupport::writeBenchSample(program.folder(), kPictures);

    EditorHarness editor;
    if (!benchsupport::openInBenchWindow(editor, path, kPictures, "bench_editor_screen_move"))
        return 1;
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
    const std::string objects = std::to_string(view.records().size()) + " objects";
    const std::string moves = std::to_string(kRepeats) + " arrow-key moves among " + objects;
    int round = 0;
    const std::optional<Stall> moving = benchsupport::measureRounds(
        meter, rounds, moves.c_str(), "bench_editor_screen_move: the drawing did not come", [] { return true; },
        [&] { return holdArrowKey(view, round++); });
    const std::string zooms = std::to_string(2 * kZoomSteps + 1) + " zoom steps over " + objects;
    const std::optional<Stall> zooming = benchsupport::measureRounds(
        meter, rounds, zooms.c_str(), "bench_editor_screen_move: the zoomed picture did not come", [] { return true; },
        [&] { return stepZoom(editor, view); });
    if (!moving || !zooming)
        return 1;
    benchsupport::printWorst("moving", *moving, idle);
    benchsupport::printWorst("zooming", *zooming, idle);
    return 0;
}
