#include "MainWindow.h"

#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <utility>

#include "ArchiveTime.h"
#include "ComparisonDisplay.h"
#include "DisplayText.h"
#include "DroppedFile.h"
#include "EifImageBase.h"
#include "ExportPath.h"
#include "FileDialogs.h"
#include "FontsTab.h"
#include "MessageBoxes.h"
#include "ModActions.h"
#include "ObjectCellDelegate.h"
#include "ObjectCommands.h"
#include "ObjectsImport.h"
#include "PictureCommand.h"
#include "PictureExport.h"
#include "PictureFileFormats.h"
#include "PictureFolderImport.h"
#include "PicturePreview.h"
#include "PictureTable.h"
#include "ProjectVersion.h"
#include "PropertiesDialog.h"
#include "RecentFilesMenu.h"
#include "ScreenTab.h"
#include "SignatureWarning.h"
#include "ThemeComparison.h"
#include "ThemePack.h"
#include "ThemeReplace.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"
#include "WarningsButton.h"

using namespace clusteredit;

namespace clusteredit {

// Results of the background tasks, handed to their finished functions on the GUI thread.
struct OpenOutcome {
    std::shared_ptr<Theme::OpenedTheme> theme;  // null when the open failed
    QString error;
    QStringList warnings;  // the reader's, also of a failed open
};

struct CompareOutcome {
    std::shared_ptr<const ThemeComparison> comparison;  // null when the comparison failed
    QString error;
    QStringList warnings;  // the reader's, of the other file
};

struct ExportOutcome {
    Theme::ExportSummary summary;
    QString error;  // what stopped the export as a whole
};

struct ReplaceOutcome {
    int key = 0;
    QString error;
    QStringList notes;                                       // what the picture's type could not keep of the file
    std::shared_ptr<Theme::PictureReplacement> replacement;  // the loaded picture, taken by the undo step
};

struct FolderImportOutcome {
    std::shared_ptr<Theme::FolderImport> import;  // null when the folder could not be read
    QString error;
};

struct SaveOutcome {
    QString error;
    // The pictures as the saved file holds them (palette groups remapped); null when they could not be read back.
    std::shared_ptr<Theme::PictureMap> reloaded;
};

}  // namespace clusteredit

namespace {

const char *const kStatusNoFile = "No file selected";
const char *const kStatusDone = "Done";
const char *const kBmpExtension = ".bmp";
const char *const kVbfExtension = "vbf";
const int kListShare = 1000;

using Place = EditorSettings::Place;

// "Picture 75 (gauges/gauge_05.eif) in theme.vbf: <cause>".
std::runtime_error openedPictureError(const Theme::PictureError &error, const QString &path)
{
    const QString text =
        QString("%1 in %2: %3")
            .arg(pictureLabel(error.index, error.name), QFileInfo(path).fileName(), QString::fromUtf8(error.what()));
    return std::runtime_error(text.toUtf8().toStdString());
}

// "other.vbf: Picture 75 (gauges/gauge_05.eif): <cause>", or "other.vbf: <cause>" when the theme as a whole failed.
std::runtime_error comparedThemeError(const Theme::ThemeDiffError &error, const QString &fileName)
{
    QString text = fileName + ": ";
    if (error.picture >= 0)
        text += pictureLabel(error.picture, error.pictureName) + ": ";
    return std::runtime_error((text + QString::fromUtf8(error.what())).toUtf8().toStdString());
}

// One line per picture that failed: "Picture 75 (gauges/gauge_05.eif): <cause>".
QStringList failureLines(const std::vector<Theme::PictureFailure> &failures)
{
    QStringList lines;
    for (const Theme::PictureFailure &failure : failures)
        lines << pictureLabel(failure.index, failure.name) + ": " + fromUtf8(failure.message);
    return lines;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<QSettings> settings, QWidget *parent)
    : QMainWindow(parent), ui(new Ui_MainWindow), m_settings(std::move(settings))
{
    ui->setupUi(this);
    m_pictureTable = std::make_unique<PictureTable>(*ui->lw, *ui->lineEdit_search, *ui->checkBox_onlyChanged,
                                                    *ui->label_noMatch, m_document);
    ui->tableView->setModel(&m_document.objects());
    ui->tableView->setItemDelegate(new ObjectCellDelegate(ui->tableView));
    setUpStatusBar();
    setUpMenus();
    setUpShortcuts();

    m_preview = new PicturePreview(this);
    ui->splitter_images->addWidget(m_preview);
    // Half for the picture table, whose columns need the room, and half for the preview, also as the window grows;
    // the splitter alone would size them by their hints and leave the preview a strip.
    ui->splitter_images->setStretchFactor(0, 1);
    ui->splitter_images->setStretchFactor(1, 1);
    ui->splitter_images->setSizes({kListShare, kListShare});
    setAcceptDrops(true);

    m_screen = new ScreenTab(m_document.objects(), m_document.undoStack(), *ui->tableView->selectionModel(), m_settings,
                             ui->tabWidget);
    m_comparison = new ComparisonDisplay(*m_pictureTable, m_document.objects(), *m_preview, m_document.undoStack(),
                                         *ui->actionCompareClear, *ui->label_Status, this);
    // Owned by the window, as a child.
    new ModActions(
        *this, m_document, m_settings, *ui->actionExportMod, *ui->actionApplyMod, *ui->label_Status,
        [this](std::function<void()> work, std::function<void()> finished) {
            commitCellEditor();
            runTask<bool>([work] { return (work(), true); }, [finished](const bool &) { finished(); });
        },
        taskProgress());
    m_screen->setObjectName("tab_screen");
    m_screen->setEnabled(false);
    ui->tabWidget->addTab(m_screen, tr("Screen"));
    m_fonts = new FontsTab(m_document, m_settings, ui->tabWidget);
    m_fonts->setEnabled(false);
    ui->tabWidget->addTab(m_fonts, tr("Fonts"));

    connectHandlers();
    updateTitle();
    updateEditActions();
    m_settings.restoreWindow(*this, *ui->splitter_images);
}

MainWindow::~MainWindow()
{
    // A task works on the document; none may outlive it (Exit can end the event loop mid-task).
    m_tasks.waitForFinished();
    m_preview->waitForDecode();         // it reads the document's bytes
    m_pictureTable->pauseThumbnails();  // so do they
    // The undo history reports its last changes while the document goes, after the widgets.
    QObject::disconnect(&m_document.undoStack(), nullptr, this, nullptr);
    ui.reset();
}

void MainWindow::setUpStatusBar()
{
    // Status text at the left end; the reader's warnings, then width, height and type at the right.
    m_warningsButton = new WarningsButton(this);
    statusBar()->addPermanentWidget(m_warningsButton, 0);
    statusBar()->addPermanentWidget(ui->label_Width, 0);
    statusBar()->addPermanentWidget(ui->label_Height, 0);
    statusBar()->addPermanentWidget(ui->label_Type, 0);
    statusBar()->addWidget(ui->label_Status, 0);
}

void MainWindow::setUpMenus()
{
    QUndoStack &undo = m_document.undoStack();
    m_undoAction = undo.createUndoAction(this, tr("Undo"));
    m_undoAction->setObjectName("actionUndo");
    m_redoAction = undo.createRedoAction(this, tr("Redo"));
    m_redoAction->setObjectName("actionRedo");
    QAction *first = ui->menu_Edit->actions().value(0);
    ui->menu_Edit->insertActions(first, {m_undoAction, m_redoAction});
    ui->menu_Edit->insertSeparator(first);

    // The picture table's context menu.
    ui->lw->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *separator = new QAction(ui->lw);
    separator->setSeparator(true);
    ui->lw->addActions({ui->actionExportImage, ui->actionReplaceImage, separator, ui->actionRevertPicture});

    m_recentFiles = new RecentFilesMenu(*ui->menu_OpenRecent, *ui->menu, m_settings);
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
}

void MainWindow::connectHandlers()
{
    connect(ui->actionAbout, &QAction::triggered, this, [this] {
        QMessageBox::about(
            this, tr("Velquor IPC theme editor"),
            QString("\nVersion: %1%4\nDate: %2\n\n%3")
                .arg(kProjectVersion, "2021-12-03 15:17:14 +0300", "support@velquor-tools.example", QString()));
    });
    connect(this, &MainWindow::progressChanged, this, &MainWindow::onProgressChanged);
    connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::slotOpen);
    connect(ui->actionClose, &QAction::triggered, this, &MainWindow::slotClose);
    connect(ui->actionSave, &QAction::triggered, this, &MainWindow::slotSave);
    connect(ui->actionSave_As, &QAction::triggered, this, &MainWindow::slotSaveAs);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::exitApplication);
    connect(m_recentFiles, &RecentFilesMenu::fileChosen, this, &MainWindow::openRecentFile);
    connect(ui->actionImportFolder, &QAction::triggered, this, &MainWindow::importFolderClicked);
    connect(ui->actionCompareWith, &QAction::triggered, this, &MainWindow::compareWithClicked);
    connect(ui->actionProperties, &QAction::triggered, this,
            [this] { PropertiesDialog(m_document.vbf(), m_document.fileName(), this).exec(); });
    connect(ui->actionCompareClear, &QAction::triggered, this, &MainWindow::pictureSelectionChanged);
    connect(ui->actionRevertPicture, &QAction::triggered, this, &MainWindow::revertPicture);
    connect(ui->actionExportImage, &QAction::triggered, this, &MainWindow::exportImageClicked);
    connect(ui->actionReplaceImage, &QAction::triggered, this, &MainWindow::replaceImageClicked);
    connect(ui->actionFind, &QAction::triggered, this, [this] {
        ui->tabWidget->setCurrentWidget(ui->tab_images);
        ui->lineEdit_search->setFocus(Qt::ShortcutFocusReason);
        ui->lineEdit_search->selectAll();
    });
    connect(ui->pushButton_exportAll, &QPushButton::clicked, ui->pushButton_exportAll, [this] { exportAllClicked(); });
    connect(ui->pushButton_exportImage, &QPushButton::clicked, ui->pushButton_exportImage,
            [this] { exportImageClicked(); });
    connect(ui->pushButton_replaceImage, &QPushButton::clicked, ui->pushButton_replaceImage,
            [this] { replaceImageClicked(); });
    connect(ui->pushButton_exportCSV, &QPushButton::clicked, ui->pushButton_exportCSV, [this] { exportCsvClicked(); });
    connect(ui->pushButton_importCSV, &QPushButton::clicked, ui->pushButton_importCSV, [this] { importCsvClicked(); });
    connect(m_pictureTable.get(), &PictureTable::selectionChanged, this, &MainWindow::pictureSelectionChanged);
    connect(static_cast<ObjectCellDelegate *>(ui->tableView->itemDelegate()), &ObjectCellDelegate::valueEntered, this,
            &MainWindow::cellValueEntered);
    // An object picked on the Screen tab shows as its row.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, ui->tableView,
            [this](const QModelIndex &current) { ui->tableView->scrollTo(current); });
    connect(m_warningsButton, &QToolButton::clicked, this, &MainWindow::showReaderWarnings);
    connect(m_fonts, &FontsTab::statusMessage, ui->label_Status, &QLabel::setText);
    connect(m_comparison, &ComparisonDisplay::comparisonChanged, m_fonts, &FontsTab::setComparison);
    // Queued: the drop has ended before a message box or the task starts.
    connect(m_preview, &PicturePreview::imageDropped, this, &MainWindow::imageDropped, Qt::QueuedConnection);
    connect(&m_document, &ThemeDocument::pictureChanged, this, &MainWindow::showPictureChange);
    QUndoStack &undo = m_document.undoStack();
    connect(&undo, &QUndoStack::cleanChanged, this, &MainWindow::updateModified);
    // After the stack's own connections to Undo and Redo, so that a running task keeps them disabled.
    connect(&undo, &QUndoStack::indexChanged, this, &MainWindow::updateEditActions);
    connect(&undo, &QUndoStack::canUndoChanged, this, &MainWindow::updateEditActions);
    connect(&undo, &QUndoStack::canRedoChanged, this, &MainWindow::updateEditActions);
}

QString MainWindow::eitTypeToString(unsigned char type)
{
    switch (type) {
    case 4: return "(8bit)";
    case 7: return "(16bit)";
    case 14: return "(32bit)";
    default: return QString();
    }
}

void MainWindow::enableGui(bool enable)
{
    ui->lineEdit_search->setEnabled(enable);
    ui->pushButton_exportAll->setEnabled(enable);
    ui->pushButton_exportImage->setEnabled(enable);
    ui->pushButton_replaceImage->setEnabled(enable);
    ui->actionSave->setEnabled(enable);
    ui->actionSave_As->setEnabled(enable);
    ui->actionClose->setEnabled(enable);
    ui->tab_lines->setEnabled(enable);
    m_screen->setEnabled(enable);
    m_fonts->setEnabled(enable);
    ui->actionImportFolder->setEnabled(enable);
    ui->actionCompareWith->setEnabled(enable);
    ui->actionExportMod->setEnabled(enable);
    ui->actionApplyMod->setEnabled(enable);
    ui->actionProperties->setEnabled(enable);
    ui->actionExportImage->setEnabled(enable);
    ui->actionReplaceImage->setEnabled(enable);
    ui->actionFind->setEnabled(enable);
    m_preview->setAcceptsImages(enable);
    updateEditActions();
}

void MainWindow::updateEditActions()
{
    const bool idle = !m_tasks.isBusy();
    m_undoAction->setEnabled(idle && m_document.undoStack().canUndo());
    m_redoAction->setEnabled(idle && m_document.undoStack().canRedo());
    ui->actionRevertPicture->setEnabled(idle && isReplaced(selectedKey()));
}

void MainWindow::onProgressChanged(QPoint progress)
{
    ui->label_Status->setText(QString("Processing %1 of %2").arg(progress.x() + 1).arg(progress.y()));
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

// ---- Unsaved changes, Close and Exit ------------------------------------------------------------------------------

MainWindow::Resolution MainWindow::resolveUnsavedChanges(std::function<void()> afterSave)
{
    commitCellEditor();
    if (!m_document.hasUnsavedChanges())
        return Resolution::Proceed;
    switch (askAboutUnsavedChanges(this)) {
    case UnsavedChangesAnswer::Save:
        return saveDocument(std::move(afterSave)) ? Resolution::Saving : Resolution::Cancelled;
    case UnsavedChangesAnswer::Discard: return Resolution::Proceed;
    case UnsavedChangesAnswer::Cancel: break;
    }
    return Resolution::Cancelled;
}

void MainWindow::proceedAfterUnsavedChanges(const std::function<void()> &action)
{
    if (resolveUnsavedChanges(action) == Resolution::Proceed)
        action();
}

void MainWindow::slotClose()
{
    if (!m_document.isOpen() || m_tasks.isBusy())
        return;
    proceedAfterUnsavedChanges([this] { closeDocument(); });
}

void MainWindow::closeDocument()
{
    m_preview->waitForDecode();
    m_pictureTable->pauseThumbnails();
    m_comparison->clear();
    m_document.close();
    m_pictureTable->reset();
    m_pictureTable->resumeThumbnails();
    clearPictureInfo();
    m_warningsButton->setWarnings({});
    ui->label_Status->setText(kStatusNoFile);
    enableGui(false);
    updateTitle();
}

void MainWindow::exitApplication()
{
    if (m_tasks.isBusy()) {
        m_pendingExit = PendingExit::Quit;
        return;
    }
    proceedAfterUnsavedChanges([this] {
        rememberWindow();
        QCoreApplication::quit();
    });
}

void MainWindow::openRecentFile(const QString &path)
{
    if (m_tasks.isBusy())
        return;
    if (!QFileInfo::exists(path)) {
        m_recentFiles->remove(path);
        ui->label_Status->setText(QString("%1 no longer exists; removed from Open Recent").arg(shownPath(path)));
        return;
    }
    openFile(path);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_tasks.isBusy()) {
        if (m_pendingExit == PendingExit::None)
            m_pendingExit = PendingExit::Close;
        event->ignore();
        return;
    }
    if (resolveUnsavedChanges([this] { close(); }) != Resolution::Proceed) {
        event->ignore();
        return;
    }
    rememberWindow();
    QMainWindow::closeEvent(event);
}

void MainWindow::rememberWindow() { m_settings.saveWindow(*this, *ui->splitter_images); }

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

// ---- Background tasks ---------------------------------------------------------------------------------------------

template <typename Result>
void MainWindow::runTask(std::function<Result()> work, std::function<void(const Result &)> finished)
{
    enableGui(false);
    // A task may change the records or the bytes they refer to; no preview decode or thumbnail may read them
    // meanwhile. None starts from now on, and the task outwaits those running, so the window never waits for them.
    const std::function<void()> previewIdle = m_preview->pauseDecoding();
    const std::function<void()> thumbnailsIdle = m_pictureTable->pauseThumbnailsWithoutWaiting();
    std::function<Result()> afterReaders = [work = std::move(work), previewIdle, thumbnailsIdle] {
        previewIdle();
        thumbnailsIdle();
        return work();
    };
    m_tasks.start<Result>(std::move(afterReaders), [this, finished = std::move(finished)](const Result &result) {
        finished(result);
        finishTask();
    });
}

// Re-enables the controls, previews a row selected while the task ran and carries out a close or exit asked for
// meanwhile (which asks about unsaved changes now).
void MainWindow::finishTask()
{
    if (m_tasks.isBusy())
        return;  // the finished function went on with another task
    enableGui(m_document.isOpen());
    updateModified();
    m_pictureTable->resumeThumbnails();
    if (m_preview->resumeDecoding())
        m_selectionPending = true;
    if (m_selectionPending) {
        m_selectionPending = false;
        pictureSelectionChanged();
    }
    switch (std::exchange(m_pendingExit, PendingExit::None)) {
    case PendingExit::Quit: exitApplication(); break;
    case PendingExit::Close: close(); break;
    case PendingExit::None: break;
    }
}

void MainWindow::reportProgress(int current, int total) { emit progressChanged(QPoint(current, total)); }

Theme::ProgressFn MainWindow::taskProgress()
{
    return [this](int current, int total) { reportProgress(current, total); };
}

// ---- Open ---------------------------------------------------------------------------------------------------------

void MainWindow::slotOpen()
{
    if (m_tasks.isBusy())
        return;
    proceedAfterUnsavedChanges([this] {
        const QString path = askOpenFile(this, m_settings, Place::Open, tr("Open VBF"), tr("VBF File (*.vbf)"));
        if (!path.isEmpty())
            startOpen(path);
    });
}

void MainWindow::openFile(const QString &path)
{
    if (m_tasks.isBusy())
        return;
    proceedAfterUnsavedChanges([this, path] { startOpen(path); });
}

void MainWindow::startOpen(const QString &path)
{
    const QString previousStatus = ui->label_Status->text();
    ui->label_Status->setText(QString("Opening %1...").arg(QFileInfo(path).fileName()));
    runTask<OpenOutcome>(
        [this, path] {
            OpenOutcome outcome;
            outcome.error = messageOf([&] {
                try {
                    outcome.theme = std::make_shared<Theme::OpenedTheme>(
                        Theme::openTheme(toPath(path), taskProgress(),
                                         [&outcome](const std::string &line) { outcome.warnings << fromUtf8(line); }));
                    Theme::inspectStoredFonts(outcome.theme->fonts);
                } catch (const Theme::PictureError &error) {
                    throw openedPictureError(error, path);
                }
            });
            return outcome;
        },
        [this, path, previousStatus](const OpenOutcome &outcome) {
            if (m_quitAfterOpen) {
                // Ends asking nothing, once the theme is the document, so that the program's memory is that of an
                // editor holding it.
                if (outcome.theme)
                    m_document.adopt(std::move(*outcome.theme), path);
                else
                    std::fprintf(stderr, "%s\n", qUtf8Printable(outcome.error));
                QCoreApplication::exit(outcome.theme ? 0 : 1);
                return;
            }
            if (!outcome.theme) {
                ui->label_Status->setText(previousStatus);
                // What the reader warned about may explain the failure.
                if (outcome.warnings.isEmpty())
                    showWarning(this, outcome.error);
                else
                    showWarningList(this, outcome.error, QStringList{"The reader warned:"} + outcome.warnings);
                return;
            }
            m_comparison->clear();
            m_document.adopt(std::move(*outcome.theme), path);
            m_recentFiles->add(path);
            m_selectionPending = false;  // the table is new
            showDocument();
            ui->label_Status->setText(kStatusDone);
            if (!m_warningsButton->warnings().isEmpty())
                showReaderWarnings();
        });
}

void MainWindow::showDocument()
{
    m_pictureTable->reset();
    clearPictureInfo();
    QStringList warnings;
    for (const std::string &line : m_document.warnings())
        warnings << fromUtf8(line);
    m_warningsButton->setWarnings(warnings);
    updateTitle();
}

void MainWindow::showReaderWarnings()
{
    const QStringList &warnings = m_warningsButton->warnings();
    showWarningList(
        this, QString("Opened %1 with %2:").arg(m_document.fileName(), counted(warnings.size(), "warning", "warnings")),
        warnings);
}

// ---- Compare --------------------------------------------------------------------------------------------------------

void MainWindow::compareWithClicked()
{
    if (!m_document.isOpen() || m_tasks.isBusy())
        return;
    const QString path = askOpenFile(this, m_settings, Place::Open, tr("Compare with"), tr("VBF File (*.vbf)"));
    if (!path.isEmpty())
        startCompare(path);
}

void MainWindow::startCompare(const QString &path)
{
    commitCellEditor();
    m_comparison->clear();
    // What the comparison reads is the document's file as last opened or saved; edits not saved yet are not in it.
    const bool unsavedEdits = m_document.hasUnsavedChanges();
    const QString documentName = m_document.fileName();
    ui->label_Status->setText(QString("Comparing with %1...").arg(QFileInfo(path).fileName()));
    runTask<CompareOutcome>(
        [this, path, documentName] {
            CompareOutcome outcome;
            outcome.error = messageOf([&] {
                try {
                    outcome.comparison = std::make_shared<const ThemeComparison>(
                        m_document.vbf(), toPath(path), taskProgress(),
                        [&outcome](const std::string &line) { outcome.warnings << fromUtf8(line); });
                } catch (const Theme::ThemeDiffError &error) {
                    throw comparedThemeError(error, error.side == Theme::DiffSide::A ? documentName
                                                                                     : QFileInfo(path).fileName());
                }
            });
            return outcome;
        },
        [this, path, unsavedEdits](const CompareOutcome &outcome) { compareFinished(path, unsavedEdits, outcome); });
}

void MainWindow::compareFinished(const QString &path, bool unsavedEdits, const CompareOutcome &outcome)
{
    if (!outcome.comparison) {
        ui->label_Status->setText("Compare failed");
        if (outcome.warnings.isEmpty())
            showWarning(this, outcome.error);
        else
            showWarningList(this, outcome.error, QStringList{"The reader warned:"} + outcome.warnings);
        return;
    }
    m_comparison->show(outcome.comparison);
    pictureSelectionChanged();  // the preview offers the other picture
    const QString compared =
        unsavedEdits ? QString("Compared the saved %1 (without the unsaved edits) with %2: %3")
                           .arg(m_document.fileName(), QFileInfo(path).fileName(), outcome.comparison->summary())
                     : QString("Compared with %1: %2").arg(QFileInfo(path).fileName(), outcome.comparison->summary());
    ui->label_Status->setText(compared);
}

// ---- Picture table and preview -------------------------------------------------------------------------------------

void MainWindow::pictureSelectionChanged()
{
    if (m_tasks.isBusy()) {
        m_selectionPending = true;
        return;
    }
    updateEditActions();
    const auto found = m_document.pictures().find(selectedKey());
    if (found == m_document.pictures().end()) {
        clearPictureInfo();
        return;
    }
    m_preview->showPicture(m_document.pictures(), found->first);
    showPictureInfo(found->second);
}

int MainWindow::selectedKey() const { return m_pictureTable->selectedKey(); }

bool MainWindow::isReplaced(int key) const
{
    const auto found = m_document.pictures().find(key);
    return found != m_document.pictures().end() && found->second.replaced;
}

void MainWindow::showPictureChange(int index)
{
    if (index == selectedKey())
        pictureSelectionChanged();
    updateEditActions();
}

void MainWindow::revertPicture()
{
    const int key = selectedKey();
    if (m_tasks.isBusy() || !isReplaced(key))
        return;
    m_document.undoStack().push(revertPictureCommand(m_document, key).release());
}

void MainWindow::showPictureInfo(const Theme::PictureRecord &record)
{
    ui->label_Width->setText("Width: " + QString::number(record.width));
    ui->label_Height->setText("Height: " + QString::number(record.height));
    ui->label_Type->setText(eitTypeToString(record.type));
}

void MainWindow::clearPictureInfo()
{
    m_preview->clear();
    ui->label_Width->clear();
    ui->label_Height->clear();
    ui->label_Type->clear();
}

// ---- Objects CSV --------------------------------------------------------------------------------------------------

void MainWindow::exportCsvClicked()
{
    if (m_tasks.isBusy())
        return;
    const QString proposed = fromPath(toPath(m_document.path()).stem()) + "_objects.csv";
    const QString path =
        askSaveFile(this, m_settings, Place::Csv, tr("Export objects"), proposed, tr("CSV (*.csv);;All Files (*)"));
    if (path.isEmpty())
        return;
    const QString error =
        messageOf([&] { ImageSection::HeaderToCsv(m_document.objects().exportLines(), toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(this, error);
        return;
    }
    ui->label_Status->setText("Exported objects to " + shownPath(path));
}

void MainWindow::importCsvClicked()
{
    if (m_tasks.isBusy())
        return;
    const QString path = askOpenFile(this, m_settings, Place::Csv, tr("Open objects CSV"), tr("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    Theme::ObjectsImport import;
    const QString error =
        messageOf([&] { import = Theme::importObjects(m_document.objects().exportLines(), toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(this, error);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    const int before = m_document.objects().rowCount();
    const int count = int(import.records.size());
    m_document.undoStack().push(new ImportObjectsCommand(m_document.objects(), std::move(import.records), name));
    const QString note = import.note().empty() ? QString() : "; " + fromUtf8(import.note());
    ui->label_Status->setText(
        QString("Imported %1 from %2 (was %3)").arg(counted(count, "object", "objects"), name).arg(before) + note);
}

void MainWindow::cellValueEntered(const QModelIndex &index, const QString &text)
{
    HeaderObjectsModel &model = m_document.objects();
    if (!index.isValid() || index.model() != &model)
        return;
    quint32 value = 0;
    const QString refusal = HeaderObjectsModel::checkValue(index.column(), text, value);
    if (!refusal.isEmpty()) {
        ui->label_Status->setText(refusal);
        m_cellRefusal = refusal;
        return;
    }
    // The reason for an earlier refusal no longer holds once a value went in.
    if (!m_cellRefusal.isEmpty() && ui->label_Status->text() == m_cellRefusal)
        ui->label_Status->setText(kStatusDone);
    m_cellRefusal.clear();
    const quint32 before = model.value(index.row(), index.column());
    if (value != before)
        m_document.undoStack().push(new EditObjectCommand(model, index.row(), index.column(), before, value));
}

// ---- Picture export -----------------------------------------------------------------------------------------------

void MainWindow::exportAllClicked()
{
    if (m_tasks.isBusy() || m_document.pictures().empty())
        return;
    const QString extension = askExportFormat(this);
    if (extension.isEmpty())
        return;
    const QString folder = askFolder(this, m_settings, Place::Export, tr("Export all images"));
    if (folder.isEmpty())
        return;
    runTask<ExportOutcome>(
        [this, folder, extension = extension.toStdString()] {
            ExportOutcome outcome;
            outcome.error = messageOf([&] {
                outcome.summary =
                    Theme::exportAllPictures(m_document.pictures(), toPath(folder), extension, taskProgress());
            });
            return outcome;
        },
        [this, folder](const ExportOutcome &outcome) { exportFinished(folder, outcome); });
}

void MainWindow::exportFinished(const QString &folder, const ExportOutcome &outcome)
{
    if (!outcome.error.isEmpty()) {
        ui->label_Status->setText("Export error");
        showWarning(this, outcome.error);
        return;
    }
    const Theme::ExportSummary &summary = outcome.summary;
    ui->label_Status->setText(
        QString("Exported %1 to %2").arg(counted(summary.written, "picture", "pictures"), shownPath(folder)));
    if (summary.failures.empty())
        return;
    const int total = summary.written + summary.skipped + int(summary.failures.size());
    showWarningList(this, QString("Could not export %1 of %2 pictures:").arg(summary.failures.size()).arg(total),
                    failureLines(summary.failures));
}

void MainWindow::exportImageClicked()
{
    if (m_tasks.isBusy())
        return;
    if (selectedKey() < 0) {
        showInformation(this, "Select any picture");
        return;
    }
    const auto found = m_document.pictures().find(selectedKey());
    if (found == m_document.pictures().end())
        return;
    const Theme::PictureRecord &record = found->second;
    // Only the file part of the member name is proposed; the user picks the folder.
    const QString proposed = fromPath(Theme::exportRelativePath(record.name, record.index, kBmpExtension).filename());
    QString filter;
    const QString chosen = askSaveFile(this, m_settings, Place::Export, tr("Export images"), proposed,
                                       QString(kBmpFilter) + ";;" + kPngFilter, &filter);
    if (chosen.isEmpty())
        return;
    const QString path = exportFilePath(chosen, filter);
    const QString error = messageOf([&] {
        const auto picture = m_document.pictures().picture(record.index);
        if (isPngFile(path))
            picture->savePng(toPath(path));
        else
            picture->saveBmp(toPath(path));
    });
    if (!error.isEmpty()) {
        showWarning(this, error);
        return;
    }
    ui->label_Status->setText("Exported picture to " + shownPath(path));
}

// ---- Picture replacement ------------------------------------------------------------------------------------------

void MainWindow::replaceImageClicked()
{
    if (m_tasks.isBusy())
        return;
    const int key = selectedKey();
    if (!canReplace(key))
        return;
    const QString path = askOpenFile(this, m_settings, Place::Replace, tr("Replace picture"), kImageFilesFilter);
    if (!path.isEmpty())
        startReplace(key, path);
}

void MainWindow::imageDropped(const QString &path)
{
    if (m_tasks.isBusy())
        return;
    const int key = selectedKey();
    if (canReplace(key))
        startReplace(key, path);
}

bool MainWindow::canReplace(int key)
{
    QString refusal;
    if (!m_document.isOpen())
        refusal = "VBF not open";
    else if (key < 0)
        refusal = "Select any picture";
    else if (m_document.pictures().count(key) == 0)
        refusal = "Wrong selected picture";
    if (!refusal.isEmpty())
        showWarning(this, refusal);
    return refusal.isEmpty();
}

void MainWindow::startReplace(int key, const QString &path)
{
    ui->label_Status->setText("Replacing picture...");
    runTask<ReplaceOutcome>(
        [this, key, path] {
            ReplaceOutcome outcome;
            outcome.key = key;
            outcome.error = messageOf([&] {
                try {
                    Theme::LoadedReplacement loaded =
                        Theme::loadReplacementWithNotes(m_document.pictures(), key, toPath(path));
                    outcome.replacement = std::make_shared<Theme::PictureReplacement>(
                        Theme::PictureReplacement{key, toPath(path), std::move(loaded.picture)});
                    for (const std::string &note : loaded.notes.all())
                        outcome.notes << fromUtf8(note);
                } catch (const Theme::PictureSizeMismatch &mismatch) {
                    // The message stays the first line; the two sizes follow.
                    throw std::runtime_error(std::string(mismatch.what()) + "\n" + mismatch.sizes());
                }
            });
            return outcome;
        },
        [this](const ReplaceOutcome &outcome) { replaceFinished(outcome); });
}

void MainWindow::replaceFinished(const ReplaceOutcome &outcome)
{
    if (!outcome.error.isEmpty()) {
        showWarning(this, outcome.error);
        ui->label_Status->setText("Replace error");
        return;
    }
    m_document.undoStack().push(
        replacePictureCommand(m_document, outcome.key, std::move(outcome.replacement->eif)).release());
    // The replace went through; what the picture's type could not keep is said instead of "Done".
    ui->label_Status->setText(outcome.notes.isEmpty() ? QString(kStatusDone) : outcome.notes.join("; "));
}

void MainWindow::importFolderClicked()
{
    if (m_tasks.isBusy() || !m_document.isOpen())
        return;
    const QString folder = askFolder(this, m_settings, Place::Export, tr("Import images from folder"));
    if (folder.isEmpty())
        return;
    runTask<FolderImportOutcome>(
        [this, folder] {
            FolderImportOutcome outcome;
            outcome.error = messageOf([&] {
                outcome.import = std::make_shared<Theme::FolderImport>(
                    Theme::readPictureFolder(m_document.pictures(), toPath(folder), taskProgress()));
            });
            return outcome;
        },
        [this, folder](const FolderImportOutcome &outcome) { importFolderFinished(folder, outcome); });
}

void MainWindow::importFolderFinished(const QString &folder, const FolderImportOutcome &outcome)
{
    Theme::FolderImport *import = outcome.import.get();
    QString error = outcome.error;
    if (error.isEmpty() && !import->replacements.empty()) {
        error = messageOf([&] {
            m_document.undoStack().push(
                folderImportCommand(m_document, import->replacements, QDir(folder).dirName()).release());
        });
    }
    if (!error.isEmpty()) {
        ui->label_Status->setText("Import error");
        showWarning(this, error);
        return;
    }
    const int replaced = int(import->replacements.size());
    const int failed = int(import->failures.size());
    ui->label_Status->setText(QString("Replaced %1, %2 unchanged, %3 failed")
                                  .arg(counted(replaced, "picture", "pictures"))
                                  .arg(import->unchanged)
                                  .arg(failed));
    QStringList lines = failureLines(import->failures);
    for (const Theme::PictureFailure &skipped : import->skipped)
        lines << QString("Skipped %1: %2").arg(fromPath(skipped.file), fromUtf8(skipped.message));
    if (!lines.isEmpty())
        showWarningList(this,
                        failed > 0 ? QString("Could not import %1:").arg(counted(failed, "picture", "pictures"))
                                   : QString("Skipped %1:").arg(counted(int(import->skipped.size()), "file", "files")),
                        lines);
}

// ---- Save ---------------------------------------------------------------------------------------------------------

void MainWindow::slotSave()
{
    if (!m_document.isOpen() || m_tasks.isBusy())
        return;
    saveDocument({});
}

void MainWindow::slotSaveAs()
{
    if (!m_document.isOpen() || m_tasks.isBusy())
        return;
    saveDocumentAs({});
}

void MainWindow::commitCellEditor()
{
    if (QWidget *cellEditor = ui->tableView->indexWidget(ui->tableView->currentIndex()))
        emit ui->tableView->itemDelegate()->commitData(cellEditor);
}

bool MainWindow::saveDocument(std::function<void()> afterSave)
{
    if (m_document.path().isEmpty())
        return saveDocumentAs(std::move(afterSave));
    startSave(m_document.path(), std::move(afterSave));
    return true;
}

bool MainWindow::saveDocumentAs(std::function<void()> afterSave)
{
    // Proposed: the document's own file name, in the folder of the last Save As (else the document's own folder).
    const QString path = askSaveFile(this, m_settings, Place::Save, tr("Save VBF"), m_document.path(),
                                     tr("VBF file (*.vbf);;All Files (*)"));
    if (path.isEmpty())
        return false;
    startSave(path, std::move(afterSave));
    return true;
}

void MainWindow::startSave(const QString &path, std::function<void()> afterSave)
{
    warnAboutSignatureOnce(this, m_document);
    commitCellEditor();
    // The task writes the records as they stand now; the table is disabled until it ends.
    const std::vector<ImageSection::HeaderRecord> records = m_document.objects().exportLines();
    ui->label_Status->setText("Saving...");
    // The environment's SOURCE_DATE_EPOCH stamps the archives, so that the editor and the tool can write identical
    // files.
    const std::optional<std::time_t> archiveTime =
        Theme::archiveTimeFromSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH"));
    runTask<SaveOutcome>(
        [this, path, records, archiveTime] {
            const Theme::ProgressFn progress = taskProgress();
            Theme::LogSink log;
            log.warning = [](const std::string &line) { qWarning("%s", line.c_str()); };
            log.debug = [](const std::string &line) { qDebug("%s", line.c_str()); };
            SaveOutcome outcome;
            outcome.error = messageOf([&] {
                Theme::packVBF(m_document.vbf(), m_document.pictures(), m_document.fonts(), records, toPath(path),
                               progress, log, archiveTime);
            });
            if (!outcome.error.isEmpty())
                return outcome;
            // Read back, so that the window shows what the file now holds.
            auto reloaded = std::make_shared<Theme::PictureMap>();
            const QString reloadError = messageOf([&] {
                const Theme::ImageSectionBytes bytes(m_document.vbf());
                Theme::unpackImageSection(bytes.data(), *reloaded, {}, progress);
                reloaded->holdSectionBytes(bytes.shared());
                // The fonts follow the pictures into the bytes read back: the bytes the save left them in (decompressed
                // ones, held by the pictures) go when the document takes the pictures read back.
                Theme::recordFontsSaved(bytes.data(), m_document.fonts());
            });
            if (reloadError.isEmpty())
                outcome.reloaded = reloaded;
            else
                qWarning("Saved file not read back: %s", qUtf8Printable(reloadError));
            return outcome;
        },
        [this, path, records, afterSave = std::move(afterSave)](const SaveOutcome &outcome) {
            if (!outcome.error.isEmpty()) {
                // Everything stays as it was, unsaved; whatever waited for the save does not happen.
                showWarning(this, outcome.error);
                ui->label_Status->setText("Pack error");
                return;
            }
            const int key = selectedKey();
            m_document.markSaved(path, records, outcome.reloaded.get());
            m_recentFiles->add(path);
            showDocument();
            if (key >= 0)
                m_pictureTable->selectKey(key);
            ui->label_Status->setText("Saved " + shownPath(path));
            if (afterSave)
                afterSave();
        });
}
