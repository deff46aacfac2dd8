#include "TaskRunner.h"

namespace clusteredit {

TaskRunner::~TaskRunner() { waitForFinished(); }

void TaskRunner::waitForFinished() { m_running.waitForFinished(); }

}  // namespace clusteredit
