#pragma once
// The status bar's view of a running task: a progress bar, the name of the picture the task is at, and Cancel. All
// three show from the start of a task until it has ended; Cancel (or TaskRunner::cancel from elsewhere, such as Quit)
// stops the task at its next picture and says "Cancelling..." until the task's own outcome replaces it.

#include <QObject>
#include <QPoint>
#include <QString>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;

namespace clusteredit {

class StatusLine;
class TaskRunner;

class TaskIndicator : public QObject {
    Q_OBJECT

public:
    // Adds its widgets to `bar` (after whatever is there) and follows `tasks`; all three outlive it.
    TaskIndicator(TaskRunner &tasks, StatusLine &status, QStatusBar &bar);

private:
    void taskStarting();
    void showProgress(QPoint progress, const QString &pictureName);
    void taskCancelling();
    void taskEnded();
    std::array<QWidget *, 3> widgets() const;
    void setShown(bool shown);

    TaskRunner &m_tasks;
    StatusLine &m_status;
    QProgressBar *m_progress = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_cancel = nullptr;
};

}  // namespace clusteredit
