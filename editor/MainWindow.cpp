#include "MainWindow.h"

#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QStatusBar>

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "DisplayText.h"
#include "EifImageBase.h"
#include "ExportPath.h"
#include "MessageBoxes.h"
#include "PictureExport.h"
#include "PicturePreview.h"
#include "ProjectVersion.h"
#include "ThemePack.h"
#include "ThemeReplace.h"
#include "ThemeUnpack.h"
#include "WarningsButton.h"

using namespace clusteredit;

namespace clusteredit {

// Results of the background tasks, handed to their finished functions on the GUI thread.
struct OpenOutcome {
    std::shared_ptr<Theme::OpenedTheme> theme;  // null when the open failed
    QString error;
    QStringList warnings;  // the reader's, also of a failed open
};

struct ExportOutcome {
    Theme::ExportSummary summary;
    QString error;  // what stopped the export as a whole
};

struct ReplaceOutcome {
    int key = 0;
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

// "Picture 75 (gauges/gauge_05.eif) in theme.vbf: <cause>".
std::runtime_error openedPictureError(const Theme::PictureError &error, const QString &path)
{
    const QString text =
        QString("%1 in %2: %3")
            .arg(pictureLabel(error.index, error.name), QFileInfo(path).fileName(), QString::fromUtf8(error.what()));
    return std::runtime_error(text.toUtf8().toStdString());
}

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    ui->tableView->setModel(&m_document.objects());
    setUpStatusBar();
    setUpShortcuts();

    m_preview = new PicturePreview(this);
    ui->horizontalLayout->addWidget(m_preview);

    connectHandlers(menuBar()->addAction(tr("About")));
    updateTitle();
}

MainWindow::~MainWindow()
{
    // A task works on the document; none may outlive it (Exit can end the event loop mid-task).
    m_tasks.waitForFinished();
    m_preview->waitForDecode();  // it reads the document's bytes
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

void MainWindow::setUpShortcuts()
{
    // Spelled out: outside a desktop environment the platform's standard keys leave Save As and Exit without a
    // shortcut and give Close Ctrl+F4.
    ui->actionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui->actionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ui->actionSave_As->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ui->actionClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    ui->actionExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MainWindow::connectHandlers(QAction *aboutAction)
{
    connect(aboutAction, &QAction::triggered, this, [this] {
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
    connect(ui->pushButton_exportAll, &QPushButton::clicked, ui->pushButton_exportAll, [this] { exportAllClicked(); });
    connect(ui->pushButton_exportImage, &QPushButton::clicked, ui->pushButton_exportImage,
            [this] { exportImageClicked(); });
    connect(ui->pushButton_replaceImage, &QPushButton::clicked, ui->pushButton_replaceImage,
            [this] { replaceImageClicked(); });
    connect(ui->pushButton_exportCSV, &QPushButton::clicked, ui->pushButton_exportCSV, [this] { exportCsvClicked(); });
    connect(ui->pushButton_importCSV, &QPushButton::clicked, ui->pushButton_importCSV, [this] { importCsvClicked(); });
    connect(ui->lineEdit_search, &QLineEdit::textEdited, ui->lineEdit_search, [this](const QString &) { search(); });
    // A committed cell edit may change the records; the model itself sends no notification.
    connect(ui->tableView->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] { updateModified(); });
    connect(m_warningsButton, &QToolButton::clicked, this, &MainWindow::showReaderWarnings);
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
    m_document.close();
    ui->lw->clear();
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
    proceedAfterUnsavedChanges([] { QCoreApplication::quit(); });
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
    QMainWindow::closeEvent(event);
}

// ---- Background tasks ---------------------------------------------------------------------------------------------

template <typename Result>
void MainWindow::runTask(std::function<Result()> work, std::function<void(const Result &)> finished)
{
    enableGui(false);
    // A task may change the records or the bytes they refer to; no preview decode may read them meanwhile.
    m_preview->waitForDecode();
    m_tasks.start<Result>(std::move(work), [this, finished = std::move(finished)](const Result &result) {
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
    if (m_selectionPending) {
        m_selectionPending = false;
        on_lw_itemSelectionChanged();
    }
    switch (std::exchange(m_pendingExit, PendingExit::None)) {
    case PendingExit::Quit: exitApplication(); break;
    case PendingExit::Close: close(); break;
    case PendingExit::None: break;
    }
}

void MainWindow::reportProgress(int current, int total) { emit progressChanged(QPoint(current, total)); }

// ---- Open ---------------------------------------------------------------------------------------------------------

void MainWindow::slotOpen()
{
    if (m_tasks.isBusy())
        return;
    proceedAfterUnsavedChanges([this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Open VBF"), QString(), tr("VBF File (*.vbf)"));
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
                    outcome.theme = std::make_shared<Theme::OpenedTheme>(Theme::openTheme(
                        toPath(path), [this](int current, int total) { reportProgress(current, total); },
                        [&outcome](const std::string &line) { outcome.warnings << fromUtf8(line); }));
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
            m_document.adopt(std::move(*outcome.theme), path);
            m_selectionPending = false;  // the list is new
            showDocument();
            ui->label_Status->setText(kStatusDone);
            if (!m_warningsButton->warnings().isEmpty())
                showReaderWarnings();
        });
}

void MainWindow::showDocument()
{
    ui->lw->clear();
    for (const auto &entry : m_document.pictures()) {
        auto *item = new QListWidgetItem;
        item->setData(Qt::UserRole, uint(entry.second.index));
        item->setText(fromUtf8(entry.second.name));
        if (entry.second.replaced)
            item->setBackground(QBrush(Qt::gray));
        ui->lw->addItem(item);
    }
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

// ---- List, search and preview -------------------------------------------------------------------------------------

void MainWindow::search()
{
    if (m_tasks.isBusy())
        return;
    const QByteArray needle = ui->lineEdit_search->text().toUtf8();
    for (const auto &entry : m_document.pictures()) {
        if (entry.second.name.find(needle.constData(), 0, size_t(needle.size())) == std::string::npos)
            continue;
        QListWidgetItem *item = ui->lw->item(entry.first);
        if (item == nullptr)
            return;
        ui->lw->scrollToItem(item, QAbstractItemView::EnsureVisible);
        ui->lw->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        return;
    }
}

void MainWindow::on_lw_itemSelectionChanged()
{
    if (m_tasks.isBusy()) {
        m_selectionPending = true;
        return;
    }
    const auto found = m_document.pictures().find(selectedKey());
    if (found == m_document.pictures().end()) {
        clearPictureInfo();
        return;
    }
    m_preview->showPicture(m_document.pictures(), found->first);
    showPictureInfo(found->second);
}

int MainWindow::selectedKey() const
{
    const QList<QListWidgetItem *> selected = ui->lw->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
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
        QFileDialog::getSaveFileName(this, tr("Export objects"), proposed, tr("CSV (*.csv);;All Files (*)"));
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
    const QString path = QFileDialog::getOpenFileName(this, tr("Open objects CSV"), QString(), tr("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    std::vector<ImageSection::HeaderRecord> records;
    const QString error = messageOf([&] { records = ImageSection::HeaderFromCsv(toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(this, error);
        return;
    }
    m_document.objects().importLines(records);
    updateModified();
}

// ---- Picture export -----------------------------------------------------------------------------------------------

void MainWindow::exportAllClicked()
{
    if (m_tasks.isBusy() || m_document.pictures().empty())
        return;
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Export all images"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    runTask<ExportOutcome>(
        [this, folder] {
            ExportOutcome outcome;
            outcome.error = messageOf([&] {
                outcome.summary =
                    Theme::exportAllPictures(m_document.pictures(), toPath(folder), kBmpExtension,
                                             [this](int current, int total) { reportProgress(current, total); });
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
    QStringList lines;
    for (const Theme::PictureFailure &failure : summary.failures)
        lines << pictureLabel(failure.index, failure.name) + ": " + fromUtf8(failure.message);
    const int total = summary.written + summary.skipped + int(summary.failures.size());
    showWarningList(this, QString("Could not export %1 of %2 pictures:").arg(summary.failures.size()).arg(total),
                    lines);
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
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export images"), proposed, tr("BMP image (*.bmp);;All Files (*)"));
    if (path.isEmpty())
        return;
    const QString error = messageOf([&] { m_document.pictures().picture(record.index)->saveBmp(toPath(path)); });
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
    QString refusal;
    if (!m_document.isOpen())
        refusal = "VBF not open";
    else if (key < 0)
        refusal = "Select any picture";
    else if (m_document.pictures().count(key) == 0)
        refusal = "Wrong selected picture";
    if (!refusal.isEmpty()) {
        showWarning(this, refusal);
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Replace picture"), QString(), tr("Image (*.bmp)"));
    if (path.isEmpty())
        return;
    ui->label_Status->setText("Replacing picture...");
    runTask<ReplaceOutcome>(
        [this, key, path] {
            ReplaceOutcome outcome;
            outcome.key = key;
            outcome.error = messageOf([&] {
                Theme::PictureRecord &record = m_document.pictures().at(key);
                try {
                    Theme::ReplacePicture(record, toPath(path));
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
    if (QListWidgetItem *item = ui->lw->item(outcome.key))
        item->setBackground(QBrush(Qt::gray));
    m_preview->showPicture(m_document.pictures(), outcome.key);
    ui->label_Status->setText(kStatusDone);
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
    // Proposed: the document's own file, so its folder and name are where the user starts from.
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save VBF"), m_document.path(), tr("VBF file (*.vbf);;All Files (*)"));
    if (path.isEmpty())
        return false;
    startSave(path, std::move(afterSave));
    return true;
}

void MainWindow::startSave(const QString &path, std::function<void()> afterSave)
{
    commitCellEditor();
    // The task writes the records as they stand now; the table is disabled until it ends.
    const std::vector<ImageSection::HeaderRecord> records = m_document.objects().exportLines();
    ui->label_Status->setText("Saving...");
    runTask<SaveOutcome>(
        [this, path, records] {
            const Theme::ProgressFn progress = [this](int current, int total) { reportProgress(current, total); };
            Theme::LogSink log;
            log.warning = [](const std::string &line) { qWarning("%s", line.c_str()); };
            log.debug = [](const std::string &line) { qDebug("%s", line.c_str()); };
            SaveOutcome outcome;
            outcome.error = messageOf(
                [&] { Theme::packVBF(m_document.vbf(), m_document.pictures(), records, toPath(path), progress, log); });
            if (!outcome.error.isEmpty())
                return outcome;
            // Read back, so that the window shows what the file now holds.
            auto reloaded = std::make_shared<Theme::PictureMap>();
            const QString reloadError = messageOf([&] { Theme::unpackVBF(m_document.vbf(), *reloaded, {}, progress); });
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
            showDocument();
            if (key >= 0)
                ui->lw->setCurrentRow(key);
            ui->label_Status->setText("Saved " + shownPath(path));
            if (afterSave)
                afterSave();
        });
}
