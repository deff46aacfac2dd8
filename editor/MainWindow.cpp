#include "MainWindow.h"

#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <utility>

#include "ComparisonDisplay.h"
#include "DisplayText.h"
#include "DocumentLifecycle.h"
#include "DroppedFile.h"
#include "FontsTab.h"
#include "ImagesTab.h"
#include "MessageBoxes.h"
#include "ModActions.h"
#include "ObjectsTab.h"
#include "PicturePreview.h"
#include "ProjectVersion.h"
#include "PropertiesDialog.h"
#include "ScreenTab.h"
#include "ScreenView.h"
#include "TaskIndicator.h"
#include "WarningsButton.h"

using namespace clusteredit;

namespace {

const char *const kVbfExtension = "vbf";
const char *const kContactAddress = "support@velquor-tools.example";

}  // namespace

MainWindow::MainWindow(std::unique_ptr<QSettings> settings, QWidget *parent)
    : QMainWindow(parent), ui(new Ui_MainWindow), m_settings(std::move(settings))
{
    ui->setupUi(this);
    setUpTabs();
    setUpStatusBar();
    setUpMenus();
    setUpShortcuts();
    setAcceptDrops(true);
    connectActions();
    connectParts();
    updateTitle();
    updateActions();
    m_settings.restoreWindow(*this, m_images->splitter());
}

MainWindow::~MainWindow()
{
    // A task works on the document; none may outlive it (Exit can end the event loop mid-task).
    m_tasks.waitForFinished();
    // The undo history reports its last changes while the document goes, after the parts that show it.
    QObject::disconnect(&m_document.undoStack(), nullptr, this, nullptr);
    // The tabs go before the tab widget, which reports each as a change of the current tab.
    QObject::disconnect(ui->tabWidget, nullptr, this, nullptr);
}

void MainWindow::openFile(const QString &path) { m_lifecycle->openFile(path); }

void MainWindow::setQuitAfterOpen(bool quit) { m_lifecycle->setQuitAfterOpen(quit); }

// ---- Construction -------------------------------------------------------------------------------------------------

void MainWindow::setUpTabs()
{
    m_images = std::make_unique<ImagesTab>(m_document, m_settings, m_tasks, m_status);
    m_objects = std::make_unique<ObjectsTab>(m_document, m_settings, m_status);
    m_screen = std::make_unique<ScreenTab>(m_document.objects(), m_document.undoStack(),
                                           *m_objects->table().selectionModel(), m_settings);
    m_screen->setObjectName("tab_screen");
    m_fonts = std::make_unique<FontsTab>(m_document, m_settings);
    ui->tabWidget->addTab(m_images.get(), tr("Images"));
    ui->tabWidget->addTab(m_objects.get(), tr("Objects"));
    ui->tabWidget->addTab(m_screen.get(), tr("Screen"));
    ui->tabWidget->addTab(m_fonts.get(), tr("Fonts"));
    ui->tabWidget->setCurrentIndex(0);
    m_comparison = std::make_unique<ComparisonDisplay>(m_document, m_images->pictureTable(), m_images->preview(),
                                                       m_tasks, m_status, m_settings, *this);
    m_mods = std::make_unique<ModActions>(m_document, m_tasks, m_status, m_settings, *this);
    m_lifecycle = std::make_unique<DocumentLifecycle>(*this, m_document, m_settings, m_tasks, m_status,
                                                      *ui->menu_OpenRecent, *ui->menu);
}

void MainWindow::setUpStatusBar()
{
    // Status text at the left end; the reader's warnings, then width, height and type at the right.
    m_warningsButton = new WarningsButton(this);
    statusBar()->addPermanentWidget(m_warningsButton, 0);
    for (QLabel *label : m_images->pictureInfoLabels())
        statusBar()->addPermanentWidget(label, 0);
    statusBar()->addWidget(m_status.label(), 0);
    new TaskIndicator(m_tasks, m_status, *statusBar());
}

void MainWindow::setUpMenus()
{
    QUndoStack &undo = m_document.undoStack();
    m_undoAction = undo.createUndoAction(this, tr("&Undo"));
    m_undoAction->setObjectName("actionUndo");
    m_redoAction = undo.createRedoAction(this, tr("&Redo"));
    m_redoAction->setObjectName("actionRedo");
    QAction *first = ui->menu_Edit->actions().value(0);
    ui->menu_Edit->insertActions(first, {m_undoAction, m_redoAction});
    ui->menu_Edit->insertSeparator(first);

    // The picture table's context menu.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_images->setContextActions({ui->actionExportImage, ui->actionReplaceImage, separator, ui->actionRevertPicture});
    m_images->bindPreviewToggle(*ui->actionCheckerboard, PreviewToggle::Checkerboard);
    m_images->bindPreviewToggle(*ui->actionShowOriginal, PreviewToggle::ShowOriginal);
    m_screen->bindOutlineActions({ui->actionShowOutlines, ui->actionOutlinesHover, ui->actionOutlinesNone},
                                 *ui->actionNextOutlines);
}

void MainWindow::setUpShortcuts()
{
    // Spelled out: outside a desktop environment the platform's standard keys leave Save As, Exit and Redo without a
    // shortcut and give Close Ctrl+F4.
    ui->actionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui->actionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ui->actionSave_As->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ui->actionClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    ui->actionExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    ui->actionFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The View menu's keys work wherever the focus is in the window.
    ui->actionZoomFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    ui->actionZoomActual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    ui->actionZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ui->actionZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ui->actionCheckerboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    ui->actionShowOriginal->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    ui->actionNextOutlines->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
}

void MainWindow::onTriggered(QAction *action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [action, handler = std::move(handler)] {
        if (action->isEnabled())
            handler();
    });
}

void MainWindow::connectActions()
{
    onTriggered(ui->actionAbout, [this] { showAbout(); });
    onTriggered(ui->actionOpen, [this] { m_lifecycle->open(); });
    onTriggered(ui->actionClose, [this] { m_lifecycle->close(); });
    onTriggered(ui->actionSave, [this] { m_lifecycle->save(); });
    onTriggered(ui->actionSave_As, [this] { m_lifecycle->saveAs(); });
    onTriggered(ui->actionExit, [this] { m_lifecycle->exit(); });
    onTriggered(ui->actionImportFolder, [this] { m_images->importFolder(); });
    onTriggered(ui->actionCompareWith, [this] { m_comparison->compareWith(); });
    onTriggered(ui->actionExportMod, [this] { m_mods->exportChanges(); });
    onTriggered(ui->actionApplyMod, [this] { m_mods->applyMod(); });
    onTriggered(ui->actionProperties,
                [this] { PropertiesDialog(m_document.vbf(), m_document.fileName(), this).exec(); });
    onTriggered(ui->actionCompareClear, [this] {
        m_comparison->clearByUser();
        m_images->showSelectedPicture();
    });
    onTriggered(ui->actionRevertPicture, [this] { m_images->revertPicture(); });
    onTriggered(ui->actionExportImage, [this] { m_images->exportImage(); });
    onTriggered(ui->actionReplaceImage, [this] { m_images->replaceImage(); });
    onTriggered(ui->actionExportAll, [this] { m_images->exportAll(); });
    onTriggered(ui->actionExportCsv, [this] { m_objects->exportCsv(); });
    onTriggered(ui->actionImportCsv, [this] { m_objects->importCsv(); });
    onTriggered(ui->actionZoomFit, [this] { zoomShownView(&PicturePreview::zoomToFit, &ScreenView::zoomToFit); });
    onTriggered(ui->actionZoomActual,
                [this] { zoomShownView(&PicturePreview::zoomToActualSize, &ScreenView::zoomToActualSize); });
    onTriggered(ui->actionZoomIn, [this] { zoomShownView(&PicturePreview::zoomIn, &ScreenView::zoomIn); });
    onTriggered(ui->actionZoomOut, [this] { zoomShownView(&PicturePreview::zoomOut, &ScreenView::zoomOut); });
    onTriggered(ui->actionFind, [this] {
        ui->tabWidget->setCurrentWidget(m_images.get());
        m_images->focusFilter();
    });
}

void MainWindow::zoomShownView(void (PicturePreview::*preview)(), void (ScreenView::*screen)())
{
    if (ui->tabWidget->currentWidget() == m_screen.get())
        (m_screen->view()->*screen)();
    else if (ui->tabWidget->currentWidget() == m_images.get())
        (m_images->preview().*preview)();
}

void MainWindow::connectParts()
{
    // Direct: the window's own signal is emitted on the task's thread too, so that its receivers (the status line
    // first) get the reports queued in the order they were made.
    connect(&m_tasks, &TaskRunner::progressChanged, this, &MainWindow::progressChanged, Qt::DirectConnection);
    // Reports still queued when the task was asked to stop would take "Cancelling..." back.
    connect(this, &MainWindow::progressChanged, &m_status, [this](QPoint progress) {
        if (!m_tasks.isCancelling())
            m_status.showProgress(progress);
    });
    connect(&m_tasks, &TaskRunner::starting, this, &MainWindow::taskStarting);
    connect(&m_tasks, &TaskRunner::ended, this, &MainWindow::taskEnded);

    connect(m_lifecycle.get(), &DocumentLifecycle::aboutToReplaceDocument, this, [this] {
        m_images->stopReading();
        m_comparison->clear();
    });
    connect(m_lifecycle.get(), &DocumentLifecycle::documentReplaced, this, [this] {
        m_images->showDocument();
        showDocumentState();
    });
    connect(m_lifecycle.get(), &DocumentLifecycle::documentSaved, this, [this] {
        m_images->showSavedDocument();
        showDocumentState();
    });
    connect(m_lifecycle.get(), &DocumentLifecycle::aboutToQuit, this, &MainWindow::rememberWindow);

    connect(m_images.get(), &ImagesTab::selectedPictureChanged, this, &MainWindow::updateActions);
    connect(m_comparison.get(), &ComparisonDisplay::marksChanged, this, &MainWindow::updateActions);
    connect(m_comparison.get(), &ComparisonDisplay::compared, m_images.get(), &ImagesTab::showSelectedPicture);
    connect(m_comparison.get(), &ComparisonDisplay::comparisonChanged, m_fonts.get(), &FontsTab::setComparison);
    connect(m_fonts.get(), &FontsTab::statusMessage, &m_status, &StatusLine::showOutcome);
    connect(m_warningsButton, &QToolButton::clicked, this, &MainWindow::showReaderWarnings);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &MainWindow::updateActions);

    QUndoStack &undo = m_document.undoStack();
    connect(&undo, &QUndoStack::cleanChanged, this, &MainWindow::updateModified);
    // After the stack's own connections to Undo and Redo, so that a running task keeps them disabled.
    connect(&undo, &QUndoStack::indexChanged, this, &MainWindow::updateActions);
    connect(&undo, &QUndoStack::canUndoChanged, this, &MainWindow::updateActions);
    connect(&undo, &QUndoStack::canRedoChanged, this, &MainWindow::updateActions);
}

// ---- State --------------------------------------------------------------------------------------------------------

void MainWindow::updateActions()
{
    const bool idle = !m_tasks.isBusy();
    const bool editable = idle && m_document.isOpen();
    ui->actionOpen->setEnabled(idle);
    m_lifecycle->setRecentFilesAvailable(idle);
    for (QAction *action :
         {ui->actionSave, ui->actionSave_As, ui->actionClose, ui->actionImportFolder, ui->actionCompareWith,
          ui->actionExportMod, ui->actionApplyMod, ui->actionProperties, ui->actionExportImage, ui->actionReplaceImage,
          ui->actionFind, ui->actionExportAll, ui->actionExportCsv, ui->actionImportCsv, ui->actionCheckerboard,
          ui->actionShowOutlines, ui->actionOutlinesHover, ui->actionOutlinesNone, ui->actionNextOutlines})
        action->setEnabled(editable);
    // Zoom acts on the view of the tab shown: the picture preview or the screen.
    const QWidget *tab = ui->tabWidget->currentWidget();
    const bool zoomable = editable && (tab == m_images.get() || tab == m_screen.get());
    for (QAction *action : {ui->actionZoomFit, ui->actionZoomActual, ui->actionZoomIn, ui->actionZoomOut})
        action->setEnabled(zoomable);
    ui->actionShowOriginal->setEnabled(idle && m_images->isSelectedReplaced());
    m_images->setActive(editable);
    m_objects->setEnabled(editable);
    m_screen->setEnabled(editable);
    m_fonts->setEnabled(editable);
    m_undoAction->setEnabled(idle && m_document.undoStack().canUndo());
    m_redoAction->setEnabled(idle && m_document.undoStack().canRedo());
    ui->actionRevertPicture->setEnabled(idle && m_images->isSelectedReplaced());
    // Clearing shows the selected picture again, which reads the document.
    ui->actionCompareClear->setEnabled(idle && m_comparison->isShown());
}

void MainWindow::updateTitle()
{
    if (!m_document.isOpen()) {
        setWindowTitle(kProgramName);
        setWindowModified(false);
        return;
    }
    setWindowTitle(QString("%1 - %2[*]").arg(kProgramName, m_document.fileName()));
    updateModified();
}

void MainWindow::updateModified()
{
    // The pictures belong to a running task; their flags are looked at again when it ends.
    if (m_tasks.isBusy())
        return;
    setWindowModified(m_document.hasUnsavedChanges());
}

void MainWindow::showDocumentState()
{
    m_warningsButton->setWarnings(fromUtf8Lines(m_document.warnings()));
    updateTitle();
    updateActions();
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, tr("Velquor IPC theme editor"),
                       QString("\nVersion: %1\n\n%2").arg(kProjectVersion, kContactAddress));
}

void MainWindow::showReaderWarnings()
{
    clusteredit::showReaderWarnings(this, m_document.fileName(), m_warningsButton->warnings());
}

void MainWindow::taskStarting()
{
    updateActions();
    // A task may change the records or the bytes they refer to; no preview decode or thumbnail may read them
    // meanwhile. None starts from now on, and the task outwaits those running, so the window never waits for them.
    m_images->stopReadingForTask();
}

// Re-enables the controls, previews a row selected while the task ran and carries out a close or exit asked for
// meanwhile (which asks about unsaved changes now).
void MainWindow::taskEnded()
{
    updateActions();
    updateModified();
    m_images->resumeReading();
    m_lifecycle->taskEnded();
}

// ---- Closing and drops --------------------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_lifecycle->mayCloseWindow()) {
        event->ignore();
        return;
    }
    rememberWindow();
    QMainWindow::closeEvent(event);
}

void MainWindow::rememberWindow() { m_settings.saveWindow(*this, m_images->splitter()); }

void MainWindow::dragEnterEvent(QDragEnterEvent *event) { dragMoveEvent(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_tasks.isBusy() || droppedFile(event->mimeData(), {kVbfExtension}).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData(), {kVbfExtension});
    if (m_tasks.isBusy() || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Asked about unsaved changes once the drop has ended: the program the file came from waits for it.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}
