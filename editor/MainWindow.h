#pragma once
// The editor's only window: a shell over the theme core. It holds the document (ThemeDocument), starts the
// workflows as background tasks (TaskRunner), shows their progress and results, and keeps the GUI state. Every edit
// is an undo step of the document; no action drops unsaved changes without asking, and a theme becomes the document
// only when all of it opened. Recent files, dialog folders and the window's layout are remembered (EditorSettings).

#include <QMainWindow>
#include <QPoint>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

#include "EditorSettings.h"
#include "PictureRecord.h"
#include "Progress.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

class QAction;
class QModelIndex;
class Ui_MainWindow;

namespace clusteredit {
class ComparisonDisplay;
class FontsTab;
class PicturePreview;
class PictureTable;
class RecentFilesMenu;
class ScreenTab;
class WarningsButton;
struct CompareOutcome;
struct ExportOutcome;
struct FolderImportOutcome;
struct ReplaceOutcome;
}  // namespace clusteredit

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // One decoded picture of the open image section (the theme core's record; the display pixmap is kept apart, by
    // the preview, since the record is filled and changed on worker threads).
    using sPictureIPC = Theme::PictureRecord;

    // `settings` is where the window keeps what it remembers; null means the application's own settings.
    explicit MainWindow(std::unique_ptr<QSettings> settings = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // "(8bit)", "(16bit)", "(32bit)" for the EIF types 4, 7, 14; empty for any other.
    static QString eitTypeToString(unsigned char type);

    // Opens `path`: the way every open without the Open dialog takes (command line, recent files, drops). Asks about
    // unsaved changes first, then reads and unpacks the file in the background; the window takes the new theme
    // over only when all of it succeeded, else it keeps everything and says why. Does nothing while a task runs.
    void openFile(const QString &path);
    // For measurements: the program ends once the next open has ended, asking nothing (status 0 when the theme
    // opened, else 1 with the error on standard error).
    void setQuitAfterOpen(bool quit) { m_quitAfterOpen = quit; }

signals:
    void progressChanged(QPoint progress);

public slots:
    void slotOpen();
    void slotClose();
    void slotSave();
    void slotSaveAs();
    // Shows the selected picture in the preview and the status bar (later, when a task runs).
    void pictureSelectionChanged();
    void onProgressChanged(QPoint progress);

protected:
    // Asks about unsaved changes; closing while a task runs is put off until the task has ended.
    void closeEvent(QCloseEvent *event) override;
    // One .vbf file dropped onto the window opens (as openFile does); anything else is refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class PendingExit { None, Close, Quit };
    // What came of the unsaved-changes question: go on now, stop, or go on once the save started now succeeded.
    enum class Resolution { Proceed, Cancelled, Saving };

    void setUpStatusBar();
    void setUpMenus();
    void setUpShortcuts();
    void connectHandlers();
    void enableGui(bool enable);
    void updateTitle();
    void updateModified();
    // Undo, Redo and Revert Picture as the undo history, the selection and a running task allow.
    void updateEditActions();
    // Stores the window's geometry, state and splitter for the next start.
    void rememberWindow();

    // Asks when the document has unsaved changes. Save starts the save; `afterSave` runs once it has succeeded.
    Resolution resolveUnsavedChanges(std::function<void()> afterSave);
    // Runs `action` now, or after the save the user asked for; not at all when the user cancelled.
    void proceedAfterUnsavedChanges(const std::function<void()> &action);
    void exitApplication();
    void openRecentFile(const QString &path);

    // Runs `work` in the background with the controls disabled; `finished` gets its result on the GUI thread,
    // then finishTask catches up with what was put off meanwhile.
    template <typename Result>
    void runTask(std::function<Result()> work, std::function<void(const Result &)> finished);
    void finishTask();
    void reportProgress(int current, int total);
    // A progress function for a task's work: it reports through reportProgress from any thread.
    Theme::ProgressFn taskProgress();

    // Reads and unpacks `path` in the background into a new theme, which becomes the document only on success.
    void startOpen(const QString &path);
    void closeDocument();
    // Shows the document as it now is: the table rebuilt (gray rows for replaced pictures), the title, the warnings.
    void showDocument();
    void showReaderWarnings();

    void showPictureInfo(const Theme::PictureRecord &record);
    void clearPictureInfo();
    // Picture index of the selected table row, -1 when none is selected.
    int selectedKey() const;
    // Whether the document's picture `key` is replaced (false when there is none).
    bool isReplaced(int key) const;
    // Shows what became of picture `index`: the preview and labels when it is selected (the table follows by itself).
    void showPictureChange(int index);
    void revertPicture();

    // Compare with...: the document against another theme file, read in the background; the views mark what differs.
    void compareWithClicked();
    void startCompare(const QString &path);
    void compareFinished(const QString &path, bool unsavedEdits, const clusteredit::CompareOutcome &outcome);

    void exportAllClicked();
    void exportFinished(const QString &folder, const clusteredit::ExportOutcome &outcome);
    void exportImageClicked();
    void replaceImageClicked();
    void imageDropped(const QString &path);
    // Shows why picture `key` cannot be replaced now ("VBF not open", "Select any picture", "Wrong selected
    // picture") and returns false, or returns true.
    bool canReplace(int key);
    // Loads `path` for picture `key` in the background; the picture changes as one undo step.
    void startReplace(int key, const QString &path);
    void replaceFinished(const clusteredit::ReplaceOutcome &outcome);
    void importFolderClicked();
    void importFolderFinished(const QString &folder, const clusteredit::FolderImportOutcome &outcome);
    void exportCsvClicked();
    void importCsvClicked();
    // A value typed into cell `index`: refused with the reason in the status bar, or made an undo step.
    void cellValueEntered(const QModelIndex &index, const QString &text);

    // A cell still being typed into belongs to the table's records.
    void commitCellEditor();
    // Save to the document's file (Save As when it has none); `afterSave` runs once it has succeeded. False when
    // nothing was started.
    bool saveDocument(std::function<void()> afterSave);
    bool saveDocumentAs(std::function<void()> afterSave);
    // Packs the document into `path` in the background, then reads the pictures back; on success `path` becomes the
    // document's file and `afterSave` runs. A failed save changes nothing and drops `afterSave`.
    void startSave(const QString &path, std::function<void()> afterSave);

    std::unique_ptr<Ui_MainWindow> ui;
    clusteredit::EditorSettings m_settings;
    clusteredit::ThemeDocument m_document;
    // After the document: its thumbnails read the document's bytes and must stop first.
    std::unique_ptr<clusteredit::PictureTable> m_pictureTable;
    clusteredit::PicturePreview *m_preview = nullptr;
    clusteredit::WarningsButton *m_warningsButton = nullptr;
    clusteredit::RecentFilesMenu *m_recentFiles = nullptr;
    clusteredit::ScreenTab *m_screen = nullptr;
    clusteredit::FontsTab *m_fonts = nullptr;
    clusteredit::ComparisonDisplay *m_comparison = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    clusteredit::TaskRunner m_tasks;

    PendingExit m_pendingExit = PendingExit::None;
    // The table selection changed while a task ran; the preview catches up when the task has ended.
    bool m_selectionPending = false;
    bool m_quitAfterOpen = false;
    QString m_cellRefusal;  // the status text of the last refused cell value, until a value is taken
};
