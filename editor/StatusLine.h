#pragma once
// The status text at the left end of the status bar (label_Status), and the one place that sets it. It shows the
// outcome of the last action until the next, or what a running task does now; the window never reads it back, so
// what it shows is never taken for the window's state.

#include <QObject>
#include <QPoint>
#include <QString>

class QLabel;

namespace clusteredit {

class StatusLine : public QObject {
    Q_OBJECT

public:
    // Creates the label, showing "No file selected"; whoever adds it to a status bar owns it.
    explicit StatusLine(QObject *parent = nullptr);

    QLabel *label() const { return m_label; }

    // "No file selected": no document is open.
    void showNoDocument();
    // "Done".
    void showDone();
    // The outcome of an action, shown until the next one.
    void showOutcome(const QString &text);
    // What a task started now does ("Saving..."); restoreOutcome() shows the outcome from before it again.
    void showActivity(const QString &text);
    void restoreOutcome();
    // A running task's progress: "Processing <current + 1> of <total>".
    void showProgress(QPoint progress);
    // Why a typed value was refused, shown like an outcome; withdrawRefusal() replaces it by "Done" while it is still
    // what the line shows.
    void showRefusal(const QString &text);
    void withdrawRefusal();

private:
    struct Shown {
        QString text;
        bool refusal = false;
    };

    void show(const QString &text);

    QLabel *m_label = nullptr;
    Shown m_outcome;
    bool m_showsOutcome = true;  // false while an activity or progress shows
};

}  // namespace clusteredit
