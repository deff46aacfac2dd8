// The longest event-loop stall while the editor opens the 3000-picture (BENCH_PICTURES) sample theme through File >
// Open, on the offscreen platform: a 5 ms timer records the largest gap between its ticks and the most CPU time the GUI
// thread spent between two ticks (on a shared machine a gap also holds the time the thread waited for a core; the CPU
// time is the program's own part). The same meter over an idle event loop is the baseline, measured in the same run.
// Usage: bench_editor_open [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <algorithm>
#include <optional>
#include <string>

#include "BenchPictures.h"
#include "BenchProgram.h"
#include "BenchSample.h"
#include "EditorHarness.h"
#include "StallMeter.h"

namespace {

using benchsupport::runLoopUntil;
using benchsupport::Stall;
using benchsupport::StallMeter;

const int kPictures = testsupport::benchPictures(3000);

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
    const benchsupport::BenchProgram program(argc, argv);
    const int rounds = program.rounds();
    const QString path = benchsupport::writeBenchSample(program.folder(), kPictures);

    EditorHarness editor;
    StallMeter meter;
    const Stall idle = benchsupport::measureIdle(meter);

    const std::string what = "File > Open of " + std::to_string(kPictures) + " pictures";
    const std::optional<Stall> worst = benchsupport::measureRounds(
        meter, rounds, what.c_str(), "bench_editor_open: the sample did not open", [] { return true; },
        [&] { return openThroughTheMenu(editor, path); });
    if (!worst)
        return 1;
    benchsupport::printWorst("opening", *worst, idle);
    return 0;
}
