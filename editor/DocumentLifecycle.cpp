/*
 * Carries the document through opening, saving, closing and leaving, with dialogs in front and
 * tasks doing the long work. Actions that would drop the document pass through
 * resolveUnsavedChanges, which lets them go on, stops them, or hands them to a save as afterSave.
 * A task's result comes back to openFinished or saveFinished, and only there does the document
 * take on a new theme or saved state. An exit requested during a task is kept in m_pendingExit
 * until taskEnded carries it out.
 */
#include "DocumentLifecycle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "ArchiveTime.h"
#include "DisplayText.h"
#include "DocumentTasks.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "RecentFilesMenu.h"
#include "SignatureWarning.h"
#include "StatusLine.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

namespace clusteredit {

using Place = EditorSettings::Place;

DocumentLifecycle::DocumentLifecycle(QMainWindow &window, ThemeDocument &document, EditorSettings &settings,
                                     TaskRunner &tasks, StatusLine &status, QMenu &recentMenu, QMenu &fileMenu)
    : m_window(window), m_document(document), m_settings(settings), m_tasks(tasks), m_status(status),
      m_recentFiles(new RecentFilesMenu(recentMenu, fileMenu, settings))
{
    connect(m_recentFiles, &RecentFilesMenu::fileChosen, this, &DocumentLifecycle::openRecentFile);
}

// ---- Unsaved changes ----------------------------------------------------------------------------------------------

DocumentLifecycle::Resolution DocumentLifecycle::resolveUnsavedChanges(std::function<void()> afterSave)
{
    // An edit still in progress must reach the document before it is asked for unsaved changes, or
    // it would be dropped without a question.
    m_document.collectPendingEdits();
    if (!m_document.hasUnsavedChanges())
        return Resolution::Proceed;
    switch (askAboutUnsavedChanges(&m_window)) {
    case UnsavedChangesAnswer::Save:
        // True means only that a save was started, not that it succeeded. False comes from a
        // dismissed Save As dialog, which counts as cancelling the whole action.
        return saveDocument(std::move(afterSave)) ? Resolution::Saving : Resolution::Cancelled;
    case UnsavedChangesAnswer::Discard: return Resolution::Proceed;
    case UnsavedChangesAnswer::Cancel: break;
    }
    return Resolution::Cancelled;
}

void DocumentLifecycle::proceedAfterUnsavedChanges(const std::function<void()> &action)
{
    // The action is passed on and also called here, yet runs at most once: Proceed means no save
    // was started, and with Saving it is left to saveFinished.
    if (resolveUnsavedChanges(action) == Resolution::Proceed)
        action();
}

// ---- Open ---------------------------------------------------------------------------------------------------------

void DocumentLifecycle::open()
{
    if (m_tasks.isBusy())
        return;
    proceedAfterUnsavedChanges([this] {
        // The file dialog is part of the action, so after Save it appears only once the save has
        // succeeded.
        const QString path = askOpenFile(&m_window, m_settings, Place::Open, tr("Open VBF"), tr(kVbfFilesFilter));
        if (!path.isEmpty())
            startOpen(path);
    });
}

void DocumentLifecycle::openFile(const QString &path)
{
    if (m_tasks.isBusy())
        return;
    proceedAfterUnsavedChanges([this, path] { startOpen(path); });
}

void DocumentLifecycle::openRecentFile(const QString &path)
{
    if (m_tasks.isBusy())
        return;
    // Tested before openFile, so a missing file raises no question about unsaved changes.
    if (!QFileInfo::exists(path)) {
        m_recentFiles->remove(path);
        m_status.showOutcome(QString("%1 no longer exists; removed from Open Recent").arg(shownPath(path)));
        return;
    }
    openFile(path);
}

void DocumentLifecycle::startOpen(const QString &path)
{
    m_status.showActivity(QString("Opening %1...").arg(QFileInfo(path).fileName()));
    // The task works on its own copy of the path and does not touch the document, which stays as
    // it is until openFinished.
    m_tasks.start<OpenOutcome>([path, progress = m_tasks.progress()] { return openTask(path, progress); },
                               [this, path](const OpenOutcome &outcome) { openFinished(path, outcome); });
}

void DocumentLifecycle::openFinished(const QString &path, const OpenOutcome &outcome)
{
    if (m_quitAfterOpen) {
        // Ends asking nothing, once the theme is the document, so that the program's memory is that of an editor
        // holding it.
        if (outcome.theme)
            m_document.adopt(std::move(*outcome.theme), path);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(outcome.error));
        // adopt was given what outcome.theme holds, not outcome.theme itself, so this still tells
        // whether the open succeeded.
        QCoreApplication::exit(outcome.theme ? 0 : 1);
        return;
    }
    if (outcome.cancelled) {
        m_status.showOutcome("Open cancelled");
        return;
    }
    if (!outcome.theme) {
        m_status.restoreOutcome();
        showFailure(&m_window, outcome.error, outcome.warnings);
        return;
    }
    // The two signals enclose the change: readers of the old theme must stop before adopt replaces
    // it, and documentReplaced may only follow once the new one is in place.
    emit aboutToReplaceDocument();
    m_document.adopt(std::move(*outcome.theme), path);
    m_recentFiles->add(path);
    emit documentReplaced();
    m_status.showDone();
    if (!m_document.warnings().empty())
        showReaderWarnings(&m_window, m_document.fileName(), fromUtf8Lines(m_document.warnings()));
}

// ---- Close and Exit -----------------------------------------------------------------------------------------------

void DocumentLifecycle::close()
{
    proceedAfterUnsavedChanges([this] { closeDocument(); });
}

void DocumentLifecycle::closeDocument()
{
    emit aboutToReplaceDocument();
    m_document.close();
    emit documentReplaced();
    m_status.showNoDocument();
}

bool DocumentLifecycle::taskStoppedFor(PendingExit exit)
{
    if (!m_tasks.isBusy())
        return true;
    // An exit is already waiting for the task, so a second request neither asks again nor replaces
    // it.
    if (m_pendingExit != PendingExit::None)
        return false;
    const bool leave = askToCancelTaskAndQuit(&m_window);
    // The task can end while the question is open. There is then nothing to cancel or wait for,
    // and the answer applies at once.
    if (!m_tasks.isBusy())
        return leave;
    if (leave) {
        // Set before cancel, so that taskEnded finds the request however soon the task stops.
        m_pendingExit = exit;
        m_tasks.cancel();
    }
    return false;
}

void DocumentLifecycle::exit()
{
    if (!taskStoppedFor(PendingExit::Quit))
        return;
    // After a put-off exit this runs in a second call of exit, made by taskEnded, and the
    // unsaved-changes question is asked then.
    proceedAfterUnsavedChanges([this] {
        emit aboutToQuit();
        QCoreApplication::quit();
    });
}

bool DocumentLifecycle::mayCloseWindow()
{
    if (!taskStoppedFor(PendingExit::Close))
        return false;
    // Only Proceed lets the window close now. With Saving it stays open, and the save closes it
    // afterwards; by then markSaved has run.
    return resolveUnsavedChanges([this] { m_window.close(); }) == Resolution::Proceed;
}

void DocumentLifecycle::setRecentFilesAvailable(bool available) { m_recentFiles->setAvailable(available); }

void DocumentLifecycle::taskEnded()
{
    // The request is cleared before it is acted on. Otherwise a save started by exit() would find
    // it still set when that save's own task ends, and the exit would be carried out again.
    switch (std::exchange(m_pendingExit, PendingExit::None)) {
    case PendingExit::Quit: exit(); break;
    case PendingExit::Close: m_window.close(); break;
    case PendingExit::None: break;
    }
}

// ---- Save ---------------------------------------------------------------------------------------------------------

void DocumentLifecycle::save() { saveDocument({}); }

void DocumentLifecycle::saveAs() { saveDocumentAs({}); }

bool DocumentLifecycle::saveDocument(std::function<void()> afterSave)
{
    // A document without a file needs a path first, and only that way can the save be called off
    // before it starts.
    if (m_document.path().isEmpty())
        return saveDocumentAs(std::move(afterSave));
    startSave(m_document.path(), std::move(afterSave));
    return true;
}

bool DocumentLifecycle::saveDocumentAs(std::function<void()> afterSave)
{
    // Proposed: the document's own file name, in the folder of the last Save As (else the document's own folder).
    const QString path =
        askSaveFile(&m_window, m_settings, Place::Save, tr("Save VBF"), m_document.path(), tr(kVbfFilesFilter));
    if (path.isEmpty())
        return false;
    startSave(path, std::move(afterSave));
    return true;
}

void DocumentLifecycle::startSave(const QString &path, std::function<void()> afterSave)
{
    warnAboutSignatureOnce(&m_window, m_document);
    // Must precede exportLines, so that the records include an edit still in progress.
    m_document.collectPendingEdits();
    // The task writes the records as they stand now; the table is disabled until it ends.
    const std::vector<ImageSection::HeaderRecord> records = m_document.objects().exportLines();
    m_status.showActivity("Saving...");
    // The environment's SOURCE_DATE_EPOCH stamps the archives, so that the editor and the tool can write identical
    // files.
    const std::optional<std::time_t> archiveTime = Theme::archiveTimeFromEnvironment();
    // The records are copied into both functions, so markSaved later gets exactly those that were
    // written. The VBF, pictures and fonts are taken from the document itself while the task runs,
    // so they must not change until it ends.
    m_tasks.start<SaveOutcome>(
        [this, path, records, archiveTime, progress = m_tasks.progress()] {
            return saveTask(m_document.vbf(), m_document.pictures(), m_document.fonts(), records, path, archiveTime,
                            progress);
        },
        [this, path, records, afterSave = std::move(afterSave)](const SaveOutcome &outcome) {
            saveFinished(path, records, outcome, afterSave);
        });
}

void DocumentLifecycle::saveFinished(const QString &path, const std::vector<ImageSection::HeaderRecord> &records,
                                     const SaveOutcome &outcome, const std::function<void()> &afterSave)
{
    // Both early returns skip afterSave, so a cancelled or failed save never leads on to closing,
    // opening or quitting.
    if (outcome.cancelled) {
        m_status.showOutcome("Save cancelled: nothing was written");
        return;
    }
    if (!outcome.error.isEmpty()) {
        // Everything stays as it was, unsaved; whatever waited for the save does not happen.
        showWarning(&m_window, outcome.error);
        m_status.showOutcome("Pack error");
        return;
    }
    // Comes before afterSave, which may replace the document or ask about unsaved changes again.
    m_document.markSaved(path, records, outcome.reloaded.get());
    m_recentFiles->add(path);
    emit documentSaved();
    m_status.showOutcome("Saved " + shownPath(path));
    // Empty for a plain Save or Save As, which have nothing waiting.
    if (afterSave)
        afterSave();
}

}  // namespace clusteredit
