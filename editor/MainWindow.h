#pragma once
// The editor's only window: the shell that puts the parts together. It builds the menus, the shortcuts, the tabs
// (ImagesTab, ObjectsTab, ScreenTab, FontsTab) and the status bar, wires the actions to the parts that carry them out
// (DocumentLifecycle, ComparisonDisplay, ModActions, the tabs), keeps the title, and decides in one place,
// updateActions(), what is enabled: from whether a document is open, whether a task runs and what the undo history and
// the selection allow. Recent files, dialog folders and the window's layout are remembered (EditorSettings).

#include <QMainWindow>
#include <QPoint>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

#include "EditorSettings.h"
#include "StatusLine.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

class QAction;
class Ui_MainWindow;

namespace clusteredit {
class ComparisonDisplay;
class DocumentLifecycle;
class FontsTab;
class ImagesTab;
class ModActions;
class ObjectsTab;
class PicturePreview;
class ScreenView;
class ScreenTab;
class WarningsButton;
}  // namespace clusteredit

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `settings` is where the window keeps what it remembers; null means the application's own settings.
    explicit MainWindow(std::unique_ptr<QSettings> settings = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens `path`: the way every open without the Open dialog takes (command line, recent files, drops). Asks about
    // unsaved changes first, then reads and unpacks the file in the background; the window takes the new theme
    // over only when all of it succeeded, else it keeps everything and says why. Does nothing while a task runs.
    void openFile(const QString &path);
    // For measurements: the program ends once the next open has ended, asking nothing (status 0 when the theme
    // opened, else 1 with the error on standard error).
    void setQuitAfterOpen(bool quit);

signals:
    // The running task's progress (current from 0, total), emitted on the task's thread.
    void progressChanged(QPoint progress);

protected:
    // Asks about unsaved changes; while a task runs, first whether to cancel it (the window closes once it has
    // stopped).
    void closeEvent(QCloseEvent *event) override;
    // One .vbf file dropped onto the window opens (as openFile does); anything else is refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setUpTabs();
    void setUpStatusBar();
    void setUpMenus();
    void setUpShortcuts();
    void connectActions();
    void connectParts();
    // Runs `handler` when `action` is triggered while it is enabled, so that updateActions() alone decides when an
    // action may run (Qt 5's QAction::trigger() fires a disabled action too).
    void onTriggered(QAction *action, std::function<void()> handler);
    // View > Fit, Actual size, Zoom in and out: on the picture preview or the screen, whichever tab shows.
    void zoomShownView(void (clusteredit::PicturePreview::*preview)(), void (clusteredit::ScreenView::*screen)());

    // Enables every action and control as the document, the running task, the undo history, the selection and the
    // comparison allow.
    void updateActions();
    void updateTitle();
    void updateModified();
    // The document as it now is: its warnings, the title, the actions.
    void showDocumentState();
    void showAbout();
    void showReaderWarnings();
    // Around every background task: what reads the document stops before it, and catches up after it.
    void taskStarting();
    void taskEnded();
    // Stores the window's geometry, state and splitter for the next start.
    void rememberWindow();

    std::unique_ptr<Ui_MainWindow> ui;
    clusteredit::EditorSettings m_settings;
    clusteredit::ThemeDocument m_document;
    clusteredit::TaskRunner m_tasks;
    clusteredit::StatusLine m_status;
    // After the document: they show it, and must go before it.
    std::unique_ptr<clusteredit::ImagesTab> m_images;
    std::unique_ptr<clusteredit::ObjectsTab> m_objects;
    std::unique_ptr<clusteredit::ScreenTab> m_screen;
    std::unique_ptr<clusteredit::FontsTab> m_fonts;
    std::unique_ptr<clusteredit::ComparisonDisplay> m_comparison;
    std::unique_ptr<clusteredit::ModActions> m_mods;
    std::unique_ptr<clusteredit::DocumentLifecycle> m_lifecycle;
    clusteredit::WarningsButton *m_warningsButton = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
};
