// The longest event-loop stall around a 32-megapixel picture, on the offscreen platform: selecting it (decoded off
// the GUI thread, then reduced for Fit), and Ctrl+S right after selecting it, while its decode still runs. The meter
// (StallMeter) records the largest gap between the ticks of a 5 ms timer and the most CPU time the GUI thread spent
// between two ticks; the same meter over an idle event loop is the baseline, measured in the same run.
// Usage: bench_editor_big_picture [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <QApplication>

#include <optional>

#include "BenchProgram.h"
#include "BenchSample.h"
#include "BenchWindow.h"
#include "EditorHarness.h"
#include "HugePictures.h"
#include "PictureCanvas.h"
#include "StallMeter.h"
#include "TempDir.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

namespace {

using benchsupport::runLoopUntil;
using benchsupport::Stall;
using benchsupport::StallMeter;

constexpr int kPictures = 20;
constexpr uint16_t kWidth = 8192;  // 8192 x 4096: the largest picture the limit allows
constexpr uint16_t kHeight = 4096;

// The sample with picture 0 replaced by a 32-megapixel type-14 picture.
QString writeBigPictureTheme(const testsupport::TempDir &folder)
{
    const QString path = benchsupport::writeBenchSample(folder, kPictures);
    VbfFile vbf;
    vbf.OpenFile(path.toStdString(), [](const std::string &) {});
    ImageSection section = Theme::readImageSection(vbf);
    section.ReplaceItem(ImageSection::ZIP, 0, testsupport::zeroPictureArchive("big.eif", 14, kWidth, kHeight), kWidth,
                        kHeight, 14);
    Theme::replaceImageSection(vbf, section);
    vbf.SaveToFile(path.toStdString());
    return path;
}

// Whether the preview shows its picture, reduced for Fit.
bool previewSettled(EditorHarness &editor)
{
    const auto *canvas = editor.window->findChild<clusteredit::PictureCanvas *>("widget_previewCanvas");
    return !editor.previewWidget()->isDecoding() && canvas != nullptr && !canvas->isSmoothing();
}

bool idleWindow(EditorHarness &editor) { return editor.action("actionClose")->isEnabled(); }

}  // namespace

int main(int argc, char **argv)
{
    const benchsupport::BenchProgram program(argc, argv);
    const int rounds = program.rounds();
    const QString path = writeBigPictureTheme(program.folder());
    EditorHarness editor;
    if (!benchsupport::openInBenchWindow(editor, path, kPictures, "bench_editor_big_picture"))
        return 1;
    StallMeter meter;
    const Stall idle = benchsupport::measureIdle(meter);

    // Each round starts on a small picture, settled.
    const auto onSmallPicture = [&] {
        editor.window->findChild<clusteredit::PicturePreview *>()->clear();
        editor.setSelectedPicture(1);
        return runLoopUntil([&] { return previewSettled(editor); }, 60000);
    };
    const std::optional<Stall> select =
        benchsupport::measureRounds(meter, rounds, "select a 32-megapixel picture",
                                    "bench_editor_big_picture: the picture did not show", onSmallPicture, [&] {
                                        editor.setSelectedPicture(0);
                                        return runLoopUntil([&] { return previewSettled(editor); }, 60000);
                                    });
    const std::optional<Stall> save = benchsupport::measureRounds(
        meter, rounds, "Ctrl+S while it decodes", "bench_editor_big_picture: the save did not end", onSmallPicture,
        [&] {
            editor.setSelectedPicture(0);
            editor.action("actionSave")->trigger();
            return runLoopUntil([&] { return idleWindow(editor) && previewSettled(editor); }, 120000);
        });
    if (!select || !save)
        return 1;
    benchsupport::printWorst("selecting a 32-megapixel picture", *select, idle);
    benchsupport::printWorst("saving while it decodes", *save, idle);
    return 0;
}
