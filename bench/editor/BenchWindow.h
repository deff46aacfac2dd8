#pragma once
// The window the editor benchmarks measure: the real main window at 1280 x 800, shown, with a theme opened in it.

#include <QString>

struct EditorHarness;

namespace benchsupport {

// Shows `editor`'s window at 1280 x 800 and opens `path` in it through File > Open, waiting until the open has ended.
// False, with "<program>: the theme did not open" and what the window said on standard error, when it did not open
// with `pictures` pictures.
bool openInBenchWindow(EditorHarness &editor, const QString &path, int pictures, const char *program);

}  // namespace benchsupport
