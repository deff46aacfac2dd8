#include "TaskRunner.h"

namespace clusteredit {

TaskRunner::~TaskRunner() { waitForFinished(); }

void TaskRunner::waitForFinished() { m_running.waitForFinished(); }

Theme::ProgressFn TaskRunner::progress()
{
    return [this](int current, int total) {
        emit progressChanged(QPoint(current, total));
        m_cancel.check();
    };
}

}  // namespace clusteredit
