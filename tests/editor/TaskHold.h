#pragma once
// Holds the window's next background task at one of its progress reports, so that a test sees the window while the
// task runs and presses Cancel (or Quit) at a known picture: the task then stops there and nowhere else.

#include <QObject>
#include <QPoint>

#include "EditorHarness.h"
#include "WorkerGate.h"

// Every task of `editor`'s window that reaches its report `report` (counted from 0) waits at `gate` there, on the
// task's thread, until the gate opens. Attach it once the tasks that must not wait have ended; `gate` must outlive
// the window (declare it before the harness), which waits for its task when it goes.
inline void holdAtReport(EditorHarness &editor, WorkerGate &gate, int report)
{
    QObject::connect(
        editor.window.get(), &MainWindow::progressChanged, editor.window.get(),
        [&gate, report](QPoint progress) {
            if (progress.x() == report)
                gate.wait();
        },
        Qt::DirectConnection);
}
