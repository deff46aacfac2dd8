/*
 * Ties a table of pictures and a preview of the selected one to the open document, and runs
 * export, replace, revert and folder import on it. Exporting all, replacing and importing go to
 * the task runner as two callbacks: one produces an outcome, the other reports it and, for a
 * change, pushes a command on the document's undo stack. The preview is refreshed when the
 * document signals a changed picture, not by the code that pushed the command. While the runner is
 * busy, a new selection is only noted in m_selectionPending, and resumeReading shows it later. The
 * stop methods and resumeReading belong together as a pair around work that the preview and
 * thumbnails must not overlap.
 */
#include "ImagesTab.h"

#include "ui_imagestab.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "DisplayText.h"
#include "DocumentTasks.h"
#include "ExportPath.h"
#include "FileDialogs.h"
#include "FolderImportPolicy.h"
#include "MessageBoxes.h"
#include "PictureCommand.h"
#include "PictureFile.h"
#include "PictureFileFormats.h"
#include "PicturePreview.h"
#include "PictureTable.h"
#include "StatusLine.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

namespace clusteredit {

namespace {

const char *const kBmpExtension = ".bmp";
// What the preview asks of the splitter at first: all it can get beside the table.
const int kPreviewShare = 100000;

using Place = EditorSettings::Place;

// The label gets no parent here and joins no layout of this tab; pictureInfoLabels hands the
// labels out so that they can be placed elsewhere.
QLabel *infoLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    return label;
}

}  // namespace

ImagesTab::ImagesTab(ThemeDocument &document, EditorSettings &settings, TaskRunner &tasks, StatusLine &status,
                     QWidget *parent)
    : QWidget(parent), ui(new Ui_ImagesTab), m_document(document), m_settings(settings), m_tasks(tasks),
      m_status(status), m_width(infoLabel("label_Width")), m_height(infoLabel("label_Height")),
      m_type(infoLabel("label_Type"))
{
    // Has to run first: it creates the table, search field, check box and splitter that the
    // following lines pass on by reference or change.
    ui->setupUi(this);
    m_pictureTable = std::make_unique<PictureTable>(*ui->lw, *ui->lineEdit_search, *ui->checkBox_onlyChanged,
                                                    *ui->label_noMatch, m_document);
    m_preview = new PicturePreview(this);
    // Becomes the splitter's second widget, which the stretch factors and widenTable rely on:
    // index 0 is the table's side, index 1 the preview.
    ui->splitter_images->addWidget(m_preview);
    // The picture table gets the width its columns need, the preview the rest, and whatever the window gains; the
    // splitter alone would size them by their hints and leave the preview a strip.
    ui->splitter_images->setStretchFactor(0, 0);
    ui->splitter_images->setStretchFactor(1, 1);
    ui->splitter_images->setSizes({m_pictureTable->preferredWidth(), kPreviewShare});
    setUpStartHint();

    connect(ui->pushButton_exportAll, &QPushButton::clicked, this, &ImagesTab::exportAll);
    connect(ui->pushButton_exportImage, &QPushButton::clicked, this, &ImagesTab::exportImage);
    connect(ui->pushButton_replaceImage, &QPushButton::clicked, this, &ImagesTab::replaceImage);
    connect(m_pictureTable.get(), &PictureTable::selectionChanged, this, &ImagesTab::showSelectedPicture);
    connect(m_pictureTable.get(), &PictureTable::preferredWidthChanged, this, &ImagesTab::widenTable);
    // Queued: the drop has ended before a message box or the task starts.
    connect(m_preview, &PicturePreview::imageDropped, this, &ImagesTab::imageDropped, Qt::QueuedConnection);
    // replaceFinished and revertPicture do not refresh the preview themselves; this connection
    // does it once the document reports the change.
    connect(&m_document, &ThemeDocument::pictureChanged, this, &ImagesTab::showPictureChange);
}

ImagesTab::~ImagesTab()
{
    // Both calls belong in the destructor's body, where the preview and the picture table still
    // exist; the members are destroyed only after it.
    m_preview->waitForDecode();
    m_pictureTable->pauseThumbnails();
}

// A type other than these three gives an empty string, which leaves the type label blank.
QString ImagesTab::eitTypeToString(unsigned char type)
{
    switch (type) {
    case 4: return "(8bit)";
    case 7: return "(16bit)";
    case 14: return "(32bit)";
    default: return QString();
    }
}

void ImagesTab::setUpStartHint()
{
    // Where the pictures will be, in the table's place while no file is open: how to begin.
    m_startHint = new QLabel(tr("Open a firmware file (Ctrl+O) or drop one here"));
    m_startHint->setObjectName("label_startHint");
    m_startHint->setWordWrap(true);
    m_startHint->setAlignment(Qt::AlignCenter);
    m_startHint->setFrameShape(QFrame::StyledPanel);
    // Takes over the table's size policy, so the hint fills the same space when it stands in for
    // the table.
    m_startHint->setSizePolicy(ui->lw->sizePolicy());
    // Sits directly behind the table in the same layout. Only one of the two is to be visible: the
    // table is hidden here, and showPictures later switches both by whether a document is open.
    ui->verticalLayout_2->insertWidget(ui->verticalLayout_2->indexOf(ui->lw) + 1, m_startHint);
    ui->lw->hide();
}

QSplitter &ImagesTab::splitter() { return *ui->splitter_images; }

// Only ever widens the table's side, so a wider setting made by the user survives. The total stays
// the same; the preview pays for the gain.
void ImagesTab::widenTable()
{
    QSplitter &splitter = *ui->splitter_images;
    QList<int> sizes = splitter.sizes();
    const int wanted = m_pictureTable->preferredWidth();
    if (sizes.size() != 2 || sizes[0] >= wanted)
        return;
    const int total = sizes[0] + sizes[1];
    // The preview keeps its minimum hint. With sizes 200 and 800, a hint of 150 and 300 wanted,
    // the result is 300 and 700; with 950 wanted it is 850 and 150. The outer max keeps the table
    // from shrinking when the preview is already below its hint.
    sizes[0] = std::max(sizes[0], std::min(wanted, total - m_preview->minimumSizeHint().width()));
    sizes[1] = total - sizes[0];
    splitter.setSizes(sizes);
}

QList<QLabel *> ImagesTab::pictureInfoLabels() const { return {m_width, m_height, m_type}; }

void ImagesTab::setContextActions(const QList<QAction *> &actions)
{
    // With this policy Qt builds the context menu from the widget's own actions, which the next
    // line adds.
    ui->lw->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->lw->addActions(actions);
}

void ImagesTab::bindPreviewToggle(QAction &action, PreviewToggle toggle)
{
    // Looked up by object name, so these strings must stay equal to the names the preview gives
    // its check boxes.
    QCheckBox *box = m_preview->findChild<QCheckBox *>(toggle == PreviewToggle::Checkerboard ? "checkBox_checkerboard"
                                                                                             : "checkBox_showOriginal");
    action.setCheckable(true);
    action.setChecked(box->isChecked());
    // The check box holds the state and the action follows it, whichever way the box was changed.
    connect(box, &QCheckBox::toggled, &action, &QAction::setChecked);
    // triggered comes from the user's activation and not from setChecked, so the two connections
    // cannot set each other off in a loop. A checkable action has already flipped its mark when
    // this runs; if the box is disabled, the mark is put back to the box's state.
    connect(&action, &QAction::triggered, box, [box, &action](bool checked) {
        if (box->isEnabled())
            box->setChecked(checked);
        else
            action.setChecked(box->isChecked());
    });
}

void ImagesTab::setActive(bool active)
{
    ui->lineEdit_search->setEnabled(active);
    ui->pushButton_exportAll->setEnabled(active);
    ui->pushButton_exportImage->setEnabled(active);
    ui->pushButton_replaceImage->setEnabled(active);
    // Drops onto the preview are switched together with the buttons, since a drop starts the same
    // replacement as the replace button.
    m_preview->setAcceptsImages(active);
}

int ImagesTab::selectedPicture() const { return m_pictureTable->selectedPicture(); }

bool ImagesTab::isSelectedReplaced() const
{
    // With nothing selected the index is negative and is not found among the pictures, so the
    // answer is false without a separate test.
    const auto found = m_document.pictures().find(selectedPicture());
    return found != m_document.pictures().end() && found->second.replaced;
}

void ImagesTab::focusFilter()
{
    ui->lineEdit_search->setFocus(Qt::ShortcutFocusReason);
    // Selects the old filter text, so that typing replaces it.
    ui->lineEdit_search->selectAll();
}

// ---- The document shown -------------------------------------------------------------------------------------------

void ImagesTab::stopReading()
{
    m_preview->waitForDecode();
    m_pictureTable->pauseThumbnails();
}

void ImagesTab::stopReadingForTask()
{
    // Unlike stopReading, this does not call the waiting variants: what each pause returns is
    // handed to the task runner to be waited for. It therefore belongs before the task's work.
    m_tasks.outwaitBeforeWork(m_preview->pauseDecoding());
    m_tasks.outwaitBeforeWork(m_pictureTable->pauseThumbnailsWithoutWaiting());
}

void ImagesTab::resumeReading()
{
    m_pictureTable->resumeThumbnails();
    // A true result asks for the selected picture to be shown again. It goes into the same flag as
    // a selection made during the task, so the picture is shown once for both reasons.
    if (m_preview->resumeDecoding())
        m_selectionPending = true;
    if (m_selectionPending) {
        // Cleared before the call, because showSelectedPicture sets the flag again if the runner
        // is still busy; clearing it afterwards would lose that request.
        m_selectionPending = false;
        showSelectedPicture();
    }
}

void ImagesTab::showDocument()
{
    // Another file, or none: the last file's filter would hide its names.
    m_pictureTable->clearFilter();
    showPictures();
}

void ImagesTab::showPictures()
{
    m_selectionPending = false;  // the table is new
    m_startHint->setVisible(!m_document.isOpen());
    ui->lw->setVisible(m_document.isOpen());
    m_pictureTable->reset();
    m_pictureTable->resumeThumbnails();
    clearPictureInfo();
}

void ImagesTab::showSavedDocument()
{
    // Read before showPictures resets the table. A negative index means nothing was selected, and
    // then nothing is selected afterwards.
    const int index = selectedPicture();
    showPictures();
    if (index >= 0)
        m_pictureTable->selectPicture(index);
}

void ImagesTab::showSelectedPicture()
{
    // A running task may be working on the document's pictures, so neither the preview nor the
    // labels are touched now. The signal is held back as well, and resumeReading makes up for
    // both.
    if (m_tasks.isBusy()) {
        m_selectionPending = true;
        return;
    }
    // Emitted before the check for a picture, so listeners also hear that the selection has become
    // empty.
    emit selectedPictureChanged();
    const int index = selectedPicture();
    // Covers both no selection and an index without a picture. showPictureInfo depends on this
    // check, since its at() throws for a missing index.
    if (m_document.pictures().count(index) == 0) {
        clearPictureInfo();
        return;
    }
    m_preview->showPicture(m_document.pictures(), index);
    m_preview->setNotes(m_document.pictureNotes(index));
    showPictureInfo(index);
}

void ImagesTab::showPictureInfo(int index)
{
    const Theme::PictureRecord &record = m_document.pictures().at(index);
    m_width->setText("Width: " + QString::number(record.width));
    m_height->setText("Height: " + QString::number(record.height));
    m_type->setText(eitTypeToString(record.type));
}

void ImagesTab::clearPictureInfo()
{
    m_preview->clear();
    m_preview->setNotes({});
    m_width->clear();
    m_height->clear();
    m_type->clear();
}

void ImagesTab::showPictureChange(int index)
{
    if (index == selectedPicture())
        showSelectedPicture();
    // Covers a change to a picture that is not selected, and one that arrives while a task runs.
    // For the selected picture showSelectedPicture may have emitted already, so listeners must
    // cope with hearing it twice.
    emit selectedPictureChanged();
}

// ---- Export -------------------------------------------------------------------------------------------------------

void ImagesTab::exportAll()
{
    // Nothing is asked when there is nothing to write. Leaving either of the two dialogs below
    // also ends the export before a task starts.
    if (m_document.pictures().empty())
        return;
    const QString extension = askExportFormat(window());
    if (extension.isEmpty())
        return;
    const QString folder = askFolder(window(), m_settings, Place::Export, tr("Export all images"));
    if (folder.isEmpty())
        return;
    // The callbacks run after this method's locals may be gone, so folder, extension and progress
    // are captured by value.
    m_tasks.start<ExportOutcome>(
        [this, folder, extension = extension.toStdString(), progress = m_tasks.progress()] {
            return exportAllTask(m_document.pictures(), folder, extension, progress);
        },
        [this, folder](const ExportOutcome &outcome) { exportFinished(folder, outcome); });
}

void ImagesTab::exportFinished(const QString &folder, const ExportOutcome &outcome)
{
    // An error here stands for the export as a whole. Pictures that failed one by one are in
    // summary.failures and do not stop the steps below.
    if (!outcome.error.isEmpty()) {
        m_status.showOutcome("Export error");
        showWarning(window(), outcome.error);
        return;
    }
    // The edited files are picked up from there.
    m_settings.rememberFolder(Place::Replace, folder);
    const Theme::ExportSummary &summary = outcome.summary;
    // The written count is filled in first, then the total and the folder in a single pass, so a
    // folder name that happens to contain "%2" is left as it is.
    if (summary.cancelled)
        m_status.showOutcome(
            QString("Export cancelled: %1 of %2 written to %3")
                .arg(summary.written)
                .arg(counted(int(m_document.pictures().size()), "picture", "pictures"), shownPath(folder)));
    else
        m_status.showOutcome(
            QString("Exported %1 to %2").arg(counted(summary.written, "picture", "pictures"), shownPath(folder)));
    // Reached after a cancelled export too, so failures met before the cancel are still listed.
    if (summary.failures.empty())
        return;
    const int total = int(m_document.pictures().size());
    showWarningList(window(), QString("Could not export %1 of %2 pictures:").arg(summary.failures.size()).arg(total),
                    failureLines(summary.failures));
}

void ImagesTab::exportImage()
{
    const int index = selectedPicture();
    if (index < 0) {
        showInformation(window(), "Select any picture");
        return;
    }
    const auto found = m_document.pictures().find(index);
    if (found == m_document.pictures().end())
        return;
    const Theme::PictureRecord &record = found->second;
    // Only the file part of the member name is proposed; the user picks the folder.
    const QString proposed = fromPath(Theme::exportRelativePath(record.name, record.index, kBmpExtension).filename());
    // The extension tells the format, and the dialog asks about the file the export writes.
    const QString path = askSaveFile(window(), m_settings, Place::Export, tr("Export images"), proposed,
                                     QString(kBmpFilter) + ";;" + kPngFilter, nullptr, exportFilePath);
    if (path.isEmpty())
        return;
    // One picture is written right here and not as a task. messageOf turns a failure into its
    // text; an empty string means the file was written.
    const QString error =
        messageOf([&] { Theme::writePictureFile(*m_document.pictures().picture(record.index), toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(window(), error);
        return;
    }
    m_settings.rememberFolder(Place::Replace, QFileInfo(path).absolutePath());
    m_status.showOutcome("Exported picture to " + shownPath(path));
}

// ---- Replace and revert -------------------------------------------------------------------------------------------

void ImagesTab::replaceImage()
{
    const int index = selectedPicture();
    // Checked before the dialog opens, so the user does not choose a file for a replacement that
    // would be refused.
    if (!canReplace(index))
        return;
    const QString path = askOpenFile(window(), m_settings, Place::Replace, tr("Replace picture"), kImageFilesFilter);
    if (!path.isEmpty())
        startReplace(index, path);
}

void ImagesTab::imageDropped(const QString &path)
{
    // The drop was taken while no task ran; one may have started before this queued call.
    if (m_tasks.isBusy())
        return;
    // The selection is read when the queued call runs, so the picture selected by then is the one
    // replaced.
    const int index = selectedPicture();
    if (canReplace(index))
        startReplace(index, path);
}

// Shows the refusal itself, so callers just stop on false. The order decides which reason is
// given: with no document open the user hears that, not that a picture must be selected.
bool ImagesTab::canReplace(int index)
{
    QString refusal;
    if (!m_document.isOpen())
        refusal = "VBF not open";
    else if (index < 0)
        refusal = "Select any picture";
    else if (m_document.pictures().count(index) == 0)
        refusal = "Wrong selected picture";
    if (!refusal.isEmpty())
        showWarning(window(), refusal);
    return refusal.isEmpty();
}

void ImagesTab::startReplace(int index, const QString &path)
{
    m_status.showActivity("Replacing picture...");
    // The index is fixed when the task starts and comes back in the outcome, so selecting another
    // picture meanwhile does not redirect the replacement.
    m_tasks.start<ReplaceOutcome>([this, index, path] { return replaceTask(m_document.pictures(), index, path); },
                                  [this](const ReplaceOutcome &outcome) { replaceFinished(outcome); });
}

void ImagesTab::replaceFinished(const ReplaceOutcome &outcome)
{
    if (!outcome.error.isEmpty()) {
        showWarning(window(), outcome.error);
        m_status.showOutcome("Replace error");
        return;
    }
    // push takes ownership of the command, hence release(), and applies it at once. The
    // replacement's data is moved into the command and must not be read from the outcome
    // afterwards.
    m_document.undoStack().push(
        replacePictureCommand(m_document, outcome.index, std::move(outcome.replacement->eif), outcome.notes).release());
    // The replace went through; what the picture's type could not keep is said instead of "Done", and stays with
    // the picture.
    if (outcome.notes.isEmpty())
        m_status.showDone();
    else
        m_status.showOutcome(outcome.notes.join("; "));
}

void ImagesTab::revertPicture()
{
    // Without this check, reverting an unchanged picture would leave a step on the undo stack that
    // does nothing.
    if (!isSelectedReplaced())
        return;
    m_document.undoStack().push(revertPictureCommand(m_document, selectedPicture()).release());
}

// ---- Folder import ------------------------------------------------------------------------------------------------

void ImagesTab::importFolder()
{
    // Asks with Place::Export, the same place exportAll uses, and not with the Replace folder of
    // single pictures.
    const QString folder = askFolder(window(), m_settings, Place::Export, tr("Import images from folder"));
    if (folder.isEmpty())
        return;
    m_tasks.start<FolderImportOutcome>(
        [this, folder, progress = m_tasks.progress()] {
            return folderImportTask(m_document.pictures(), folder, progress);
        },
        [this, folder](const FolderImportOutcome &outcome) { importFolderFinished(folder, outcome); });
}

void ImagesTab::importFolderFinished(const QString &folder, const FolderImportOutcome &outcome)
{
    // The undo stack is only pushed to further down, so returning here leaves the document as it
    // was.
    if (outcome.cancelled) {
        m_status.showOutcome("Import cancelled: no picture changed");
        return;
    }
    // Borrowed from the outcome, which keeps ownership. It is read only once the error is known to
    // be empty; the conditions below test the error first for that reason.
    Theme::FolderImport *import = outcome.import.get();
    QString error = outcome.error;
    // Files that could not be used refuse the import unless the user chooses to apply the others; with nothing else
    // to apply there is nothing to ask.
    const bool asked = error.isEmpty() && !import->failures.empty() && !import->replacements.empty();
    // With 2 unusable files and 5 replacements the user is asked; with 2 unusable files and no
    // replacement the question is skipped and the files are listed at the end.
    if (asked) {
        const QString question = QString("%1; apply the other %2?")
                                     .arg(fromUtf8(Theme::unusableFilesText(*import)))
                                     .arg(import->replacements.size());
        const Theme::UnusableFiles choice = askToApplyOthers(window(), question, failureLines(import->failures))
                                                ? Theme::UnusableFiles::ApplyOthers
                                                : Theme::UnusableFiles::RefuseImport;
        if (!Theme::appliesImport(*import, choice)) {
            m_status.showOutcome("Nothing imported: " + fromUtf8(Theme::unusableFilesText(*import)));
            return;
        }
    }
    // All replacements go into one command, so a single undo takes the whole folder back. push
    // applies the command straight away, and messageOf turns a failure in doing so into the error
    // shown below. The command also gets the folder's last name, "icons" for "/themes/icons".
    if (error.isEmpty() && !import->replacements.empty()) {
        error = messageOf([&] {
            m_document.undoStack().push(
                folderImportCommand(m_document, import->replacements, QDir(folder).dirName()).release());
        });
    }
    if (!error.isEmpty()) {
        m_status.showOutcome("Import error");
        showWarning(window(), error);
        return;
    }
    const int replaced = int(import->replacements.size());
    const int failed = int(import->failures.size());
    m_status.showOutcome(QString("Replaced %1, %2 unchanged, %3 failed")
                             .arg(counted(replaced, "picture", "pictures"))
                             .arg(import->unchanged)
                             .arg(failed));
    // The files that could not be used were listed in the question, if it was asked; the skipped entries are not.
    const bool listFailures = failed > 0 && !asked;
    // Failures come first, skipped entries after them, each with its own "Skipped" prefix. The
    // box's heading counts the failures if they are listed and the skipped files otherwise.
    QStringList lines = listFailures ? failureLines(import->failures) : QStringList();
    for (const Theme::PictureFailure &skipped : import->skipped)
        lines << QString("Skipped %1: %2").arg(fromPath(skipped.file), fromUtf8(skipped.message));
    if (!lines.isEmpty())
        showWarningList(window(),
                        listFailures
                            ? QString("Could not import %1:").arg(counted(failed, "picture", "pictures"))
                            : QString("Skipped %1:").arg(counted(int(import->skipped.size()), "file", "files")),
                        lines);
    // What the conversions lost, file by file; each picture keeps its own notes too.
    const QStringList notes = fromUtf8Lines(Theme::replacementNoteLines(*import));
    // Shown separately from the warnings, because these files were usable and only lost detail in
    // conversion.
    if (!notes.isEmpty())
        showInformationList(
            window(),
            QString("What the pictures' types could not keep of %1:").arg(counted(int(notes.size()), "file", "files")),
            notes);
}

}  // namespace clusteredit
