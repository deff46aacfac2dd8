/*
 * Runs a comparison of the document with another file as a task and keeps its result shown until
 * the document changes. A chosen path goes to startCompare, whose task ends in compareFinished;
 * only a successful outcome reaches show. Both show and clear pass through hand, so the views and
 * the listeners of comparisonChanged get the same comparison or the same null. The undo index
 * noted in show decides later whether the marks still fit the document.
 */
#include "ComparisonDisplay.h"

#include <QFileInfo>
#include <QUndoStack>

#include <utility>

#include "DocumentTasks.h"
#include "FileDialogs.h"
#include "HeaderObjectsModel.h"
#include "MessageBoxes.h"
#include "PicturePreview.h"
#include "PictureTable.h"
#include "StatusLine.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

namespace clusteredit {

ComparisonDisplay::ComparisonDisplay(ThemeDocument &document, PictureTable &pictures, PicturePreview &preview,
                                     TaskRunner &tasks, StatusLine &status, EditorSettings &settings, QWidget &window,
                                     QObject *parent)
    : QObject(parent), m_document(document), m_pictures(pictures), m_preview(preview), m_tasks(tasks), m_status(status),
      m_settings(settings), m_window(window)
{
    connect(&m_document.undoStack(), &QUndoStack::indexChanged, this, &ComparisonDisplay::documentChanged);
}

void ComparisonDisplay::compareWith()
{
    const QString path =
        askOpenFile(&m_window, m_settings, EditorSettings::Place::Open, tr("Compare with"), tr(kVbfFilesFilter));
    if (!path.isEmpty())
        startCompare(path);
}

void ComparisonDisplay::startCompare(const QString &path)
{
    // Collected first, so that an edit still being typed counts in the unsaved-changes test below.
    m_document.collectPendingEdits();
    clear();
    // What the comparison reads is the document's file as last opened or saved; edits not saved yet are not in it.
    const bool unsavedEdits = m_document.hasUnsavedChanges();
    // The name is taken here and copied into the task, which then need not ask the document for
    // it.
    const QString documentName = m_document.fileName();
    m_status.showActivity(QString("Comparing with %1...").arg(QFileInfo(path).fileName()));
    m_tasks.start<CompareOutcome>(
        [this, path, documentName, progress = m_tasks.progress()] {
            return compareTask(m_document.vbf(), documentName, path, progress);
        },
        [this, path, unsavedEdits](const CompareOutcome &outcome) { compareFinished(path, unsavedEdits, outcome); });
}

void ComparisonDisplay::compareFinished(const QString &path, bool unsavedEdits, const CompareOutcome &outcome)
{
    if (outcome.cancelled) {
        m_status.showOutcome("Compare cancelled");
        return;
    }
    if (!outcome.comparison) {
        m_status.showOutcome("Compare failed");
        showFailure(&m_window, outcome.error, outcome.warnings);
        return;
    }
    show(outcome.comparison);
    emit compared();
    const QString other = QFileInfo(path).fileName();
    const QString summary = outcome.comparison->summary();
    // unsavedEdits is the state when the comparison started, which is what the result rests on.
    // Passing the texts to one arg call keeps a "%1" inside a file name from being replaced in
    // turn.
    m_status.showOutcome(unsavedEdits ? QString("Compared the saved %1 (without the unsaved edits) with %2: %3")
                                            .arg(m_document.fileName(), other, summary)
                                      : QString("Compared with %1: %2").arg(other, summary));
}

void ComparisonDisplay::clearByUser()
{
    // Without marks the status line keeps its present text.
    if (!isShown())
        return;
    clear();
    m_status.showOutcome(tr("Comparison cleared"));
}

void ComparisonDisplay::show(std::shared_ptr<const ThemeComparison> comparison)
{
    m_comparedIndex = m_document.undoStack().index();
    // Handed out before the move below, which leaves the parameter null. Listeners of
    // comparisonChanged therefore run while isShown() still gives the earlier state and must go by
    // their argument; marksChanged comes once isShown() is right.
    hand(comparison);
    m_comparison = std::move(comparison);
    emit marksChanged();
}

void ComparisonDisplay::clear()
{
    if (!isShown())
        return;
    // m_comparison still holds the comparison while the views are told to drop it.
    hand(nullptr);
    m_comparison.reset();
    emit marksChanged();
}

void ComparisonDisplay::hand(const std::shared_ptr<const ThemeComparison> &comparison)
{
    m_pictures.setComparison(comparison);
    m_document.objects().setComparison(comparison);
    m_preview.setComparison(comparison);
    emit comparisonChanged(comparison);
}

void ComparisonDisplay::documentChanged(int undoIndex)
{
    // With marks made at index 3, an edit (4) or an undo (2) removes them; a signal that repeats 3
    // does not.
    if (!isShown() || undoIndex == m_comparedIndex)
        return;
    clear();
    m_status.showOutcome(tr("Comparison cleared: the document changed"));
}

}  // namespace clusteredit
