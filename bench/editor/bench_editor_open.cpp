// The longest event-loop stall while the editor opens the 3000-picture sample theme through File > Open, on the
// offscreen platform: a 5 ms timer records the largest gap between its ticks and the most CPU time the GUI thread
// spent between two ticks (on a shared machine a gap also holds the time the thread waited for a core; the CPU time
// is the program's own part). The same meter over an idle event loop is the baseline, measured in the same run.
// Usage: bench_editor_open [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

#include "EditorHarness.h"
#include "SampleTheme.h"
#include "StallMeter.h"
#include "TempDir.h"

namespace {

using benchsupport::kTickMs;
using benchsupport::runLoopUntil;
using benchsupport::Stall;
using benchsupport::StallMeter;

constexpr int kPictures = 3000;

// One File > Open of `path` with the dialog answered; false when it did not open all `kPictures` pictures.
bool openThroughTheMenu(EditorHarness &editor, const QString &path)
{
    editor.dialogs.expectFile(path);
    editor.action("actionOpen")->trigger();
    const bool idle =
        runLoopUntil([&] { return editor.dialogs.allAnswered() && editor.action("actionClose")->isEnabled(); }, 60000);
    return idle && editor.pictureRows() == kPictures;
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
    StallMeter meter;
    const Stall idle = benchsupport::measureIdle(meter);

    Stall worst;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        meter.start();
        if (!openThroughTheMenu(editor, path)) {
            std::fprintf(stderr, "bench_editor_open: the sample did not open\n");
            return 1;
        }
        const Stall stall = meter.stop();
        worst = benchsupport::worstOf(worst, stall);
        std::printf("File > Open of %d pictures, round %d: %lld ms in all; longest gap %.0f ms, most GUI-thread CPU "
                    "between ticks %.1f ms\n",
                    kPictures, round, static_cast<long long>(clock.elapsed()), stall.wallMs, stall.cpuMs);
    }
    std::printf("while opening: longest gap %.0f ms, most GUI-thread CPU between ticks %.1f ms (idle: %.0f ms, %.1f "
                "ms; tick %d ms)\n",
                worst.wallMs, worst.cpuMs, idle.wallMs, idle.cpuMs, kTickMs);
    return 0;
}
