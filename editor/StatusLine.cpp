/*
 * Writes the status label through show(), keeping the last outcome apart from passing activity
 * text so that it can come back afterwards.
 */
#include "StatusLine.h"

#include <QLabel>

namespace clusteredit {

namespace {

const char *const kNoDocument = "No file selected";
const char *const kDone = "Done";

}  // namespace

StatusLine::StatusLine(QObject *parent) : QObject(parent), m_label(new QLabel)
{
    m_label->setObjectName("label_Status");
    showNoDocument();
}

void StatusLine::showNoDocument() { showOutcome(kNoDocument); }

void StatusLine::showDone() { showOutcome(kDone); }

void StatusLine::showOutcome(const QString &text)
{
    // Clears the refusal mark, so showRefusal() has to set it after calling this.
    m_outcome = {text, false};
    m_showsOutcome = true;
    show(text);
}

void StatusLine::showActivity(const QString &text)
{
    m_showsOutcome = false;
    show(text);
}

void StatusLine::restoreOutcome()
{
    m_showsOutcome = true;
    show(m_outcome.text);
}

void StatusLine::showProgress(QPoint progress)
{
    // The step counts from 0: (0, 5) reads "Processing 1 of 5".
    showActivity(QString("Processing %1 of %2").arg(progress.x() + 1).arg(progress.y()));
}

void StatusLine::showRefusal(const QString &text)
{
    showOutcome(text);
    m_outcome.refusal = true;
}

void StatusLine::withdrawRefusal()
{
    // While an activity shows, its text stays and the refusal is kept for restoreOutcome().
    if (m_showsOutcome && m_outcome.refusal)
        showDone();
}

void StatusLine::show(const QString &text) { m_label->setText(text); }

}  // namespace clusteredit
