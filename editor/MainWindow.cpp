#include "MainWindow.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "ExportPath.h"
#include "ThemePack.h"
#include "ThemeReplace.h"
#include "ThemeUnpack.h"

namespace {

const char *const kStatusNoFile = "No file selected";
const char *const kStatusDone = "Done";
const char *const kBmpExtension = ".bmp";

QString fromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), int(text.size())); }

QString fromPath(const std::filesystem::path &path) { return QString::fromStdU16String(path.u16string()); }

// Runs `step` and turns whatever it throws into its message (empty when it succeeded): tasks return
// it as their result and handlers show it, so no error (conversion errors and bad_alloc included)
// ends the program or escapes a worker thread.
template <typename Step>
QString messageOf(Step &&step)
{
    try {
        step();
        return QString();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return "Unknown error";
    }
}

std::filesystem::path toPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

bool sameRecords(const std::vector<ImageSection::HeaderRecord> &a, const std::vector<ImageSection::HeaderRecord> &b)
{
    static_assert(sizeof(ImageSection::HeaderRecord) == 24, "records compare as plain bytes");
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ImageSection::HeaderRecord)) == 0);
}

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    ui->tableView->setModel(&m_objectsModel);

    // Status text at the left end of the status bar; width, height and type at the right.
    statusBar()->addPermanentWidget(ui->label_Width, 0);
    statusBar()->addPermanentWidget(ui->label_Height, 0);
    statusBar()->addPermanentWidget(ui->label_Type, 0);
    statusBar()->addWidget(ui->label_Status, 0);

    // Spelled out: outside a desktop environment the platform's standard keys leave Save As and Exit
    // without a shortcut and give Close Ctrl+F4.
    ui->actionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui->actionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ui->actionSave_As->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ui->actionClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    ui->actionExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    connectHandlers(menuBar()->addAction(tr("About")));

    m_scrollArea = new QScrollArea(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(6);
    m_scrollArea->setSizePolicy(policy);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    ui->horizontalLayout->addWidget(m_scrollArea);

    updateTitle();
}

void MainWindow::connectHandlers(QAction *aboutAction)
{
    connect(aboutAction, &QAction::triggered, this, [this] {
        QMessageBox::about(this, tr("Velquor IPC theme editor"),
                           QString("\nVersion: %1%4\nDate: %2\n\n%3")
                               .arg("1.4", "2021-12-03 15:17:14 +0300", "support@velquor-tools.example", QString()));
    });
    connect(&m_packWatcher, &QFutureWatcher<QString>::finished, this, &MainWindow::packFinished);
    connect(&m_replaceWatcher, &QFutureWatcher<QPair<int, QString>>::finished, this, &MainWindow::replaceFinished);
    connect(&m_unpackWatcher, &QFutureWatcher<QString>::finished, this, &MainWindow::unpackFinished);
    connect(&m_exportWatcher, &QFutureWatcher<QPair<Theme::ExportSummary, QString>>::finished, this,
            &MainWindow::exportFinished);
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
}

MainWindow::~MainWindow()
{
    // A task works on the members; none may outlive them (Exit can end the event loop mid-task).
    m_packFuture.waitForFinished();
    m_unpackFuture.waitForFinished();
    m_replaceFuture.waitForFinished();
    m_exportFuture.waitForFinished();
    ui.reset();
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

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        if (m_pendingExit == PendingExit::None)
            m_pendingExit = PendingExit::Close;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::exitApplication()
{
    if (m_busy) {
        m_pendingExit = PendingExit::Quit;
        return;
    }
    QApplication::quit();
}

// Called by every finished handler that ends a chain of tasks: re-enables the controls, previews a
// row selected while the task ran and carries out a close or exit asked for meanwhile. A failed save
// keeps the window open so the unsaved edits are not lost.
void MainWindow::finishTaskChain(bool keepWindowOpen)
{
    m_busy = false;
    enableGui(true);
    updateModified();
    if (m_selectionPending) {
        m_selectionPending = false;
        on_lw_itemSelectionChanged();
    }
    const PendingExit pending = m_pendingExit;
    m_pendingExit = PendingExit::None;
    if (keepWindowOpen || pending == PendingExit::None)
        return;
    if (pending == PendingExit::Quit)
        QApplication::quit();
    else
        close();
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

void MainWindow::showWarning(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::onProgressChanged(QPoint progress)
{
    ui->label_Status->setText(QString("Processing %1 of %2").arg(progress.x() + 1).arg(progress.y()));
}

void MainWindow::updateTitle()
{
    const QString title = tr("Velquor IPC Editor");
    if (!m_vbf.loaded) {
        setWindowTitle(title);
        setWindowModified(false);
        return;
    }
    setWindowTitle(title + " - " + QFileInfo(m_fileName).fileName() + "[*]");
    updateModified();
}

bool MainWindow::hasUnsavedChanges() const
{
    for (const auto &entry : m_pictures)
        if (entry.second.replaced)
            return true;
    return !sameRecords(m_objectsModel.exportLines(), m_savedLines);
}

void MainWindow::updateModified()
{
    // The picture map belongs to a running task; its flags are looked at again when it ends.
    if (m_busy)
        return;
    setWindowModified(m_vbf.loaded && hasUnsavedChanges());
}

void MainWindow::slotClose()
{
    if (!m_vbf.loaded || m_busy)
        return;
    m_objectsModel.importLines({});
    m_savedLines.clear();
    m_pictures.clear();
    m_pixmaps.clear();
    ui->lw->clear();
    m_previewLabel = new QLabel;
    m_scrollArea->setWidget(m_previewLabel);
    ui->label_Width->setText(QString());
    ui->label_Height->setText(QString());
    ui->label_Type->setText(QString());
    ui->label_Status->setText(kStatusNoFile);
    enableGui(false);
    m_vbf = VbfFile();
    m_fileName.clear();
    m_readerWarnings.clear();
    updateTitle();
}

// ---- Open and unpack ------------------------------------------------------------------------------

void MainWindow::slotOpen()
{
    if (m_busy)
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open VBF"), QString(), tr("VBF File (*.vbf)"));
    if (path.isEmpty())
        return;
    openFile(path);
}

void MainWindow::openFile(const QString &path)
{
    if (m_busy)
        return;
    // Read into a separate object: a file that fails to open leaves the open one (and what a later
    // Save would write) untouched.
    VbfFile opened;
    QStringList warnings;
    opened.SetWarningSink([&warnings](const std::string &line) {
        warnings << QString::fromStdString(line);
        qWarning("%s", line.c_str());
    });
    const QString error = messageOf([&] { opened.OpenFile(toPath(path)); });
    opened.SetWarningSink(nullptr);  // it refers to `warnings`
    if (!error.isEmpty()) {
        showWarning(error);
        return;
    }
    m_vbf = std::move(opened);
    m_readerWarnings = warnings;
    m_fileName = path;
    startUnpack();
    updateTitle();
}

void MainWindow::startUnpack()
{
    m_busy = true;
    enableGui(false);
    m_pixmaps.clear();
    m_unpackFuture = QtConcurrent::run(this, &MainWindow::runUnpackTask);
    m_unpackWatcher.setFuture(m_unpackFuture);
}

QString MainWindow::runUnpackTask()
{
    m_unpackedLines.clear();
    m_unpackedLinesValid = false;
    return messageOf([this] {
        Theme::unpackVBF(
            m_vbf, m_pictures,
            [this](const std::vector<ImageSection::HeaderRecord> &records) {
                // Taken over by the model in unpackFinished, on the GUI thread.
                m_unpackedLines = records;
                m_unpackedLinesValid = true;
            },
            [this](int current, int total) { emit progressChanged(QPoint(current, total)); });
    });
}

void MainWindow::unpackFinished()
{
    const QString error = m_unpackFuture.result();
    if (m_unpackedLinesValid) {
        m_objectsModel.importLines(m_unpackedLines);
        m_savedLines = std::move(m_unpackedLines);
    }
    m_unpackedLines.clear();
    m_unpackedLinesValid = false;
    if (!error.isEmpty()) {
        showWarning(error);
        ui->label_Status->setText("Unpack error");
    } else {
        reloadGui();
    }
    finishTaskChain(false);
}

void MainWindow::reloadGui()
{
    ui->lw->clear();
    ui->label_Status->setText(kStatusDone);
    for (const auto &entry : m_pictures) {
        auto *item = new QListWidgetItem;
        item->setData(Qt::UserRole, uint(entry.second.index));
        item->setText(fromUtf8(entry.second.name));
        ui->lw->addItem(item);
    }
}

// ---- List, search and preview ----------------------------------------------------------------------

void MainWindow::search()
{
    if (m_busy)
        return;
    const QByteArray needle = ui->lineEdit_search->text().toUtf8();
    for (const auto &entry : m_pictures) {
        if (entry.second.name.find(needle.constData(), 0, size_t(needle.size())) == std::string::npos)
            continue;
        // After a failed unpack the list may hold fewer rows than the map has records.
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
    if (m_busy) {
        m_selectionPending = true;
        return;
    }
    const QList<QListWidgetItem *> selected = ui->lw->selectedItems();
    if (selected.isEmpty())
        return;
    const int key = selected.first()->data(Qt::UserRole).toInt();
    const auto found = m_pictures.find(key);
    if (found == m_pictures.end())
        return;
    showPicture(key);
    ui->label_Width->setText("Width: " + QString::number(found->second.width));
    ui->label_Height->setText("Height: " + QString::number(found->second.height));
    ui->label_Type->setText(eitTypeToString(found->second.type));
}

void MainWindow::showPicture(int key)
{
    m_previewLabel = new QLabel;
    m_previewLabel->setPixmap(pixmapOf(key));
    m_scrollArea->setWidget(m_previewLabel);
}

QPixmap MainWindow::pixmapOf(int key)
{
    const auto cached = m_pixmaps.find(key);
    if (cached != m_pixmaps.end())
        return cached->second;
    const auto found = m_pictures.find(key);
    if (found == m_pictures.end() || !found->second.eif)
        return QPixmap();
    const EIF::EifImageBase &picture = *found->second.eif;
    const int width = int(picture.getWidth());
    const int height = int(picture.getHeight());
    const std::vector<uint8_t> &rgba = picture.getRgbaData();
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return QPixmap();
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
    m_pixmaps[key] = pixmap;
    return pixmap;
}

// ---- Objects CSV ---------------------------------------------------------------------------------

void MainWindow::exportCsvClicked()
{
    if (m_busy)
        return;
    const QString proposed = fromPath(toPath(m_fileName).stem()) + "_objects.csv";
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export objects"), proposed, tr("CSV (*.csv);;All Files (*)"));
    if (path.isEmpty())
        return;
    const QString error = messageOf([&] { ImageSection::HeaderToCsv(m_objectsModel.exportLines(), toPath(path)); });
    if (!error.isEmpty())
        showWarning(error);
}

void MainWindow::importCsvClicked()
{
    if (m_busy)
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open objects CSV"), QString(), tr("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    std::vector<ImageSection::HeaderRecord> records;
    const QString error = messageOf([&] { records = ImageSection::HeaderFromCsv(toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(error);
        return;
    }
    m_objectsModel.importLines(records);
    updateModified();
}

// ---- Picture export ------------------------------------------------------------------------------

void MainWindow::exportAllClicked()
{
    if (m_busy || m_pictures.empty())
        return;
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, tr("Export all images"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    m_busy = true;
    enableGui(false);
    m_exportFuture = QtConcurrent::run(this, &MainWindow::runExportTask, folder);
    m_exportWatcher.setFuture(m_exportFuture);
}

QPair<Theme::ExportSummary, QString> MainWindow::runExportTask(QString folder)
{
    Theme::ExportSummary summary;
    const QString error = messageOf([&] {
        summary = Theme::exportAllPictures(m_pictures, toPath(folder), kBmpExtension, [this](int current, int total) {
            emit progressChanged(QPoint(current, total));
        });
    });
    return qMakePair(summary, error);
}

void MainWindow::exportFinished()
{
    const QPair<Theme::ExportSummary, QString> result = m_exportFuture.result();
    for (const Theme::PictureFailure &failure : result.first.failures)
        qWarning("Picture %d: %s", failure.index, failure.message.c_str());
    if (!result.second.isEmpty())
        qWarning("%s", qUtf8Printable(result.second));
    if (!result.first.failures.empty() || !result.second.isEmpty())
        showWarning("Export error");
    ui->label_Status->setText(kStatusDone);
    finishTaskChain(false);
}

void MainWindow::exportImageClicked()
{
    if (m_busy)
        return;
    const QList<QListWidgetItem *> selected = ui->lw->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox box(QMessageBox::Information, QString(), "Select any picture", QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const auto found = m_pictures.find(selected.first()->data(Qt::UserRole).toInt());
    if (found == m_pictures.end())
        return;
    const sPictureIPC &record = found->second;
    if (!record.eif) {
        showWarning("Picture is not decoded");
        return;
    }
    // Only the file part of the member name is proposed; the user picks the folder.
    const QString proposed = fromPath(Theme::exportRelativePath(record.name, record.index, kBmpExtension).filename());
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export images"), proposed, tr("BMP image (*.bmp);;All Files (*)"));
    if (path.isEmpty())
        return;
    const QString error = messageOf([&] { record.eif->saveBmp(toPath(path)); });
    if (!error.isEmpty())
        showWarning(error);
}

// ---- Picture replacement -------------------------------------------------------------------------

void MainWindow::replaceImageClicked()
{
    if (m_busy)
        return;
    int key = 0;
    const QString refusal = messageOf([&] {
        if (!m_vbf.loaded)
            throw std::runtime_error("VBF not open");
        const QList<QListWidgetItem *> selected = ui->lw->selectedItems();
        if (selected.isEmpty())
            throw std::runtime_error("Select any picture");
        key = selected.first()->data(Qt::UserRole).toInt();
        if (m_pictures.find(key) == m_pictures.end())
            throw std::runtime_error("Wrong selected picture");
    });
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Replace picture"), QString(), tr("Image (*.bmp)"));
    if (path.isEmpty())
        return;
    m_busy = true;
    enableGui(false);
    ui->label_Status->setText("Replacing picture...");
    m_replaceFuture = QtConcurrent::run(this, &MainWindow::runReplaceTask, key, path);
    m_replaceWatcher.setFuture(m_replaceFuture);
}

QPair<int, QString> MainWindow::runReplaceTask(int key, QString bmpPath)
{
    return qMakePair(key, messageOf([&] {
                         const auto found = m_pictures.find(key);
                         if (found == m_pictures.end())
                             throw std::runtime_error("Wrong selected picture");
                         Theme::ReplacePicture(found->second, toPath(bmpPath));
                     }));
}

void MainWindow::replaceFinished()
{
    const QPair<int, QString> result = m_replaceFuture.result();
    if (!result.second.isEmpty()) {
        showWarning(result.second);
        ui->label_Status->setText("Replace error");
        finishTaskChain(false);
        return;
    }
    const int key = result.first;
    m_pixmaps.erase(key);
    if (QListWidgetItem *item = ui->lw->item(key))
        item->setBackground(QBrush(Qt::gray));
    showPicture(key);
    ui->label_Status->setText(kStatusDone);
    finishTaskChain(false);
}

// ---- Pack and save -------------------------------------------------------------------------------

void MainWindow::slotSave()
{
    if (!m_vbf.loaded || m_busy)
        return;
    startPack(m_fileName);
}

void MainWindow::slotSaveAs()
{
    if (!m_vbf.loaded || m_busy)
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save VBF"), QString(), tr("VBF file (*.vbf);;All Files (*)"));
    if (path.isEmpty())
        return;
    startPack(path);
}

void MainWindow::startPack(const QString &path)
{
    // A cell still being typed into (Ctrl+S pressed before Enter) belongs to what is saved.
    if (QWidget *cellEditor = ui->tableView->indexWidget(ui->tableView->currentIndex()))
        emit ui->tableView->itemDelegate()->commitData(cellEditor);
    m_busy = true;
    enableGui(false);
    ui->label_Status->setText("Saving...");
    // The task writes the records as they stand now; the table is disabled until it ends.
    m_packLines = m_objectsModel.exportLines();
    m_packFuture = QtConcurrent::run(this, &MainWindow::runPackTask, path);
    m_packWatcher.setFuture(m_packFuture);
}

QString MainWindow::runPackTask(QString path)
{
    Theme::LogSink log;
    log.warning = [](const std::string &line) { qWarning("%s", line.c_str()); };
    log.debug = [](const std::string &line) { qDebug("%s", line.c_str()); };
    return messageOf([&] {
        Theme::packVBF(
            m_vbf, m_pictures, m_packLines, toPath(path),
            [this](int current, int total) { emit progressChanged(QPoint(current, total)); }, log);
    });
}

void MainWindow::packFinished()
{
    const QString error = m_packFuture.result();
    if (!error.isEmpty()) {
        showWarning(error);
        ui->label_Status->setText("Pack error");
        // The edits are still unsaved: a close asked for meanwhile would lose them.
        finishTaskChain(true);
        return;
    }
    // Show what was saved; the window stays busy until that unpack has ended.
    startUnpack();
}
