#include "TaskIndicator.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "StatusLine.h"
#include "TaskRunner.h"

namespace clusteredit {

namespace {

// Room for the picture's name: a fixed width, so that Cancel does not move from one picture to the next.
constexpr int kPictureNameChars = 28;
constexpr int kProgressBarWidth = 200;

}  // namespace

TaskIndicator::TaskIndicator(TaskRunner &tasks, StatusLine &status, QStatusBar &bar)
    : QObject(&bar), m_tasks(tasks), m_status(status)
{
    m_progress = new QProgressBar(&bar);
    m_progress->setObjectName("progressBar_task");
    m_progress->setFixedWidth(kProgressBarWidth);
    m_progress->setTextVisible(false);
    m_picture = new QLabel(&bar);
    m_picture->setObjectName("label_taskPicture");
    m_picture->setFixedWidth(m_picture->fontMetrics().averageCharWidth() * kPictureNameChars);
    m_cancel = new QPushButton(tr("Cancel"), &bar);
    m_cancel->setObjectName("pushButton_cancelTask");
    m_cancel->setToolTip(tr("Stop the task at the next picture"));
    for (QWidget *widget : widgets())
        bar.addWidget(widget, 0);
    setShown(false);
    connect(m_cancel, &QPushButton::clicked, &m_tasks, &TaskRunner::cancel);
    connect(&m_tasks, &TaskRunner::starting, this, &TaskIndicator::taskStarting);
    // Queued: the reports come from the task's thread.
    connect(&m_tasks, &TaskRunner::progressChanged, this, &TaskIndicator::showProgress);
    connect(&m_tasks, &TaskRunner::cancelling, this, &TaskIndicator::taskCancelling);
    connect(&m_tasks, &TaskRunner::ended, this, &TaskIndicator::taskEnded);
}

void TaskIndicator::taskStarting()
{
    m_progress->setRange(0, 0);  // busy until the first report
    m_picture->clear();
    m_picture->setToolTip(QString());
    m_cancel->setEnabled(true);
    setShown(true);
}

void TaskIndicator::showProgress(QPoint progress, const QString &pictureName)
{
    // Reports still queued when the task was asked to stop would take "Cancelling..." back.
    if (!m_tasks.isBusy() || m_tasks.isCancelling())
        return;
    m_progress->setRange(0, progress.y());
    m_progress->setValue(progress.x() + 1);
    // Long names keep their start and their file name.
    m_picture->setText(m_picture->fontMetrics().elidedText(pictureName, Qt::ElideMiddle, m_picture->width()));
    m_picture->setToolTip(pictureName);
}

void TaskIndicator::taskCancelling()
{
    m_cancel->setEnabled(false);
    m_status.showActivity(tr("Cancelling..."));
}

void TaskIndicator::taskEnded() { setShown(false); }

std::array<QWidget *, 3> TaskIndicator::widgets() const { return {m_progress, m_picture, m_cancel}; }

void TaskIndicator::setShown(bool shown)
{
    for (QWidget *widget : widgets())
        widget->setVisible(shown);
}

}  // namespace clusteredit
