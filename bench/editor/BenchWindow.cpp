/*
 * Opens a theme through the real menu action: the dialog's answer is queued first, then the event
 * loop runs until the open ends or two minutes pass.
 */
#include "BenchWindow.h"

#include <cstdio>

#include "EditorHarness.h"
#include "StallMeter.h"

namespace benchsupport {

bool openInBenchWindow(EditorHarness &editor, const QString &path, int pictures, const char *program)
{
    editor.window->resize(1280, 800);
    editor.window->show();
    editor.dialogs.expectFile(path);
    editor.action("actionOpen")->trigger();
    const bool ended =
        runLoopUntil([&] { return editor.dialogs.allAnswered() && editor.action("actionClose")->isEnabled(); }, 120000);
    // An open that ended may still have failed, so the row count is checked too.
    if (ended && editor.pictureRows() == pictures)
        return true;
    std::fprintf(stderr, "%s: the theme did not open: %s\n", program,
                 qPrintable(editor.dialogs.messages.join("; ") + editor.status()));
    return false;
}

}  // namespace benchsupport
