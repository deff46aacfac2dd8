#pragma once
// The document's life in the window: Open (the dialog, a path from the command line, a recent file or a drop), Close,
// Save, Save As and Exit, the question before unsaved changes would be dropped, and File > Open Recent. A theme becomes
// the document only when all of it opened; a failed save keeps everything, unsaved. Leaving the document (Close, Open,
// Exit, closing the window) asks first when it has unsaved changes. Exit and closing the window while a task runs ask
// whether to cancel the task; when the user agrees, they are carried out once it has stopped. For measurements, the
// program can end once the next open has ended.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "EditorSettings.h"
#include "ImageSection.h"

class QMainWindow;
class QMenu;

namespace clusteredit {

class RecentFilesMenu;
class StatusLine;
class TaskRunner;
class ThemeDocument;
struct OpenOutcome;
struct SaveOutcome;

class DocumentLifecycle : public QObject {
    Q_OBJECT

public:
    // Works for `window` (the parent of its dialogs, closed for a put-off close) on `document`; fills `recentMenu`, a
    // menu of `fileMenu`, with the recent files. All of them outlive this object.
    DocumentLifecycle(QMainWindow &window, ThemeDocument &document, EditorSettings &settings, TaskRunner &tasks,
                      StatusLine &status, QMenu &recentMenu, QMenu &fileMenu);

    // File > Open: asks about unsaved changes, then for the file.
    void open();
    // Opens `path` as File > Open would after its dialog (command line, recent files, drops). Asks about unsaved
    // changes first, then reads and unpacks the file in the background; the theme becomes the document only when all
    // of it succeeded, else everything stays and a box says why. Does nothing while a task runs.
    void openFile(const QString &path);
    void close();
    void save();
    void saveAs();
    // File > Exit: the program ends once unsaved changes are saved or dropped. While a task runs it asks whether to
    // cancel the task, and ends once the task has stopped when the user agrees.
    void exit();
    // Whether the window may close now; false when the user cancelled, a save runs first, or a task runs (asked as
    // Exit asks; the window closes once the task has stopped when the user agreed to cancel it).
    bool mayCloseWindow();
    // Carries out an exit or close that was asked for while the task ran (which asks about unsaved changes now).
    void taskEnded();
    // Whether File > Open Recent may open a file now.
    void setRecentFilesAvailable(bool available);

    // For measurements: the program ends once the next open has ended, asking nothing (status 0 when the theme
    // opened, else 1 with the error on standard error).
    void setQuitAfterOpen(bool quit) { m_quitAfterOpen = quit; }

signals:
    // Before another theme (or none) becomes the document: whatever reads the document must stop now.
    void aboutToReplaceDocument();
    // Another theme, or none, is the document now.
    void documentReplaced();
    // The document was saved; it holds the pictures as the saved file does.
    void documentSaved();
    // The program is about to end through Exit.
    void aboutToQuit();

private:
    enum class PendingExit { None, Close, Quit };
    // What came of the unsaved-changes question: go on now, stop, or go on once the save started now succeeded.
    enum class Resolution { Proceed, Cancelled, Saving };

    // True when no task runs. Otherwise asks whether to cancel it and leave (once: an exit already asked for waits for
    // the task); on yes cancels it, so that `exit` is carried out once it has stopped. Also true when the task ended
    // while the question was open and the user chose to leave.
    bool taskStoppedFor(PendingExit exit);
    // Asks when the document has unsaved changes. Save starts the save; `afterSave` runs once it has succeeded.
    Resolution resolveUnsavedChanges(std::function<void()> afterSave);
    // Runs `action` now, or after the save the user asked for; not at all when the user cancelled.
    void proceedAfterUnsavedChanges(const std::function<void()> &action);
    void openRecentFile(const QString &path);
    // Reads and unpacks `path` in the background into a new theme, which becomes the document only on success.
    void startOpen(const QString &path);
    void openFinished(const QString &path, const OpenOutcome &outcome);
    void closeDocument();
    // Save to the document's file (Save As when it has none); `afterSave` runs once it has succeeded. False when
    // nothing was started.
    bool saveDocument(std::function<void()> afterSave);
    bool saveDocumentAs(std::function<void()> afterSave);
    // Packs the document into `path` in the background, then reads the pictures back; on success `path` becomes the
    // document's file and `afterSave` runs. A failed save changes nothing and drops `afterSave`.
    void startSave(const QString &path, std::function<void()> afterSave);
    void saveFinished(const QString &path, const std::vector<ImageSection::HeaderRecord> &records,
                      const SaveOutcome &outcome, const std::function<void()> &afterSave);

    QMainWindow &m_window;
    ThemeDocument &m_document;
    EditorSettings &m_settings;
    TaskRunner &m_tasks;
    StatusLine &m_status;
    RecentFilesMenu *m_recentFiles = nullptr;
    PendingExit m_pendingExit = PendingExit::None;
    bool m_quitAfterOpen = false;
};

}  // namespace clusteredit
