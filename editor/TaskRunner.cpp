/*
 * Reports progress from the task's thread and stops the work there by throwing once cancel() has
 * set the flag.
 */
#include "TaskRunner.h"

namespace clusteredit {

TaskRunner::~TaskRunner() { waitForFinished(); }

void TaskRunner::waitForFinished() { m_running.waitForFinished(); }

Theme::ProgressFn TaskRunner::progress()
{
    return [this](const Theme::ProgressReport &report) {
        // Emitted before the check, so a cancelled step is still reported.
        emit progressChanged(QPoint(report.current, report.total),
                             QString::fromUtf8(report.name.data(), int(report.name.size())));
        m_cancel.check();
    };
}

void TaskRunner::cancel()
{
    if (!m_busy || m_cancel.isCancelled())
        return;
    m_cancel.cancel();
    emit cancelling();
}

}  // namespace clusteredit
