#pragma once
// Background tasks of the window: one at a time on the global thread pool, each handing its result to a function
// that runs on the GUI thread when the task has ended. The runner tells the window when a task starts and when the
// last one has ended, so that one place keeps the controls and the readers of the document off a running task.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "Progress.h"

namespace clusteredit {

class TaskRunner : public QObject {
    Q_OBJECT

public:
    TaskRunner() = default;
    // Waits for a running task: it works on its owner's members.
    ~TaskRunner() override;

    // True from start() until the task's finished function is called.
    bool isBusy() const { return m_busy; }

    // Emits starting(), then runs `work` on a worker thread; when it returns, `finished` gets its result on the GUI
    // thread (isBusy() is false by then, so `finished` may start the next task), and ended() follows unless
    // `finished` started another task. `work` must not throw: it turns its errors into its result (see messageOf).
    // Call only while not busy.
    template <typename Result>
    void start(std::function<Result()> work, std::function<void(const Result &)> finished);

    // For receivers of starting(): `waitIdle` runs on the task's thread before the task's work, so that the work
    // outwaits a reader of the document that was still busy when it was told to stop, and the GUI thread never waits
    // for it.
    void outwaitBeforeWork(std::function<void()> waitIdle) { m_beforeWork.push_back(std::move(waitIdle)); }

    // Blocks until the running task, if any, has returned (its finished function is not called).
    void waitForFinished();

    // A progress function for a task's work: each report is emitted as progressChanged, on the task's thread; once
    // cancel() was called it throws Theme::Cancelled, which stops the work between two pictures.
    Theme::ProgressFn progress();

    // Asks the running task to stop at its next progress report and emits cancelling(); does nothing while no task
    // runs or one was asked already. Each start() clears the request.
    void cancel();
    bool isCancelling() const { return m_busy && m_cancel.isCancelled(); }

signals:
    // On the GUI thread, before a task's work starts: whatever reads what the task may change must stop now (and may
    // hand the task what to outwait, outwaitBeforeWork).
    void starting();
    // (current, total), current counted from 0, and the name of the picture the step handles (empty when the work
    // names none); emitted on the task's thread.
    void progressChanged(QPoint progress, const QString &pictureName);
    // On the GUI thread, when the running task was asked to stop.
    void cancelling();
    // On the GUI thread, after the finished function of a task that started no other.
    void ended();

private:
    QFuture<void> m_running;
    bool m_busy = false;
    Theme::CancelFlag m_cancel;
    std::vector<std::function<void()>> m_beforeWork;  // gathered while starting() is emitted
};

// Runs `step` and turns whatever it throws into its message (empty when it succeeded), so that no error (conversion
// errors and std::bad_alloc included) ends the program or escapes a worker thread.
template <typename Step>
QString messageOf(Step &&step)
{
    try {
        std::forward<Step>(step)();
        return QString();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return "Unknown error";
    }
}

template <typename Result>
void TaskRunner::start(std::function<Result()> work, std::function<void(const Result &)> finished)
{
    m_busy = true;
    m_cancel.reset();
    m_beforeWork.clear();
    emit starting();
    std::function<Result()> afterReaders = [beforeWork = std::exchange(m_beforeWork, {}), work = std::move(work)] {
        for (const std::function<void()> &waitIdle : beforeWork)
            waitIdle();
        return work();
    };
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, finished = std::move(finished)] {
        const Result result = watcher->result();
        watcher->deleteLater();
        m_busy = false;
        finished(result);
        if (!m_busy)
            emit ended();
    });
    const QFuture<Result> future = QtConcurrent::run(std::move(afterReaders));
    m_running = future;
    watcher->setFuture(future);
}

}  // namespace clusteredit
