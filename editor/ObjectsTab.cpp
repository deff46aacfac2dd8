/*
 * Connects the table view and its two CSV buttons to the document. Typed text arrives from the
 * cell delegate as a signal, is checked by the model and, if it changes the cell, is pushed as a
 * command; an import pushes one command for the whole table. Pushing is what applies the change,
 * since QUndoStack::push calls redo, so nothing here writes to the model directly. File errors
 * show in a warning box, while successes and refused values go to the status line.
 */
#include "ObjectsTab.h"

#include "ui_objectstab.h"

#include <QFileInfo>

#include <utility>

#include "DisplayText.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ObjectCellDelegate.h"
#include "ObjectCommands.h"
#include "ObjectsImport.h"
#include "StatusLine.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

namespace clusteredit {

using Place = EditorSettings::Place;

ObjectsTab::ObjectsTab(ThemeDocument &document, EditorSettings &settings, StatusLine &status, QWidget *parent)
    : QWidget(parent), ui(new Ui_ObjectsTab), m_document(document), m_settings(settings), m_status(status)
{
    ui->setupUi(this);
    // setModel gives the view a new selection model, so it has to come before the connection to
    // currentRowChanged below.
    ui->tableView->setModel(&m_document.objects());
    // The view does not take ownership of its delegate, so the parent given here is what deletes
    // it.
    auto *delegate = new ObjectCellDelegate(ui->tableView);
    ui->tableView->setItemDelegate(delegate);
    connect(delegate, &ObjectCellDelegate::valueEntered, this, &ObjectsTab::cellValueEntered);
    // An object picked on the Screen tab shows as its row.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, ui->tableView,
            [this](const QModelIndex &current) { ui->tableView->scrollTo(current); });
    connect(ui->pushButton_exportCSV, &QPushButton::clicked, this, &ObjectsTab::exportCsv);
    connect(ui->pushButton_importCSV, &QPushButton::clicked, this, &ObjectsTab::importCsv);
    connect(&m_document, &ThemeDocument::pendingEditsWanted, this, &ObjectsTab::commitCellEditor);
}

ObjectsTab::~ObjectsTab() = default;

QTableView &ObjectsTab::table() { return *ui->tableView; }

void ObjectsTab::commitCellEditor()
{
    // indexWidget also finds the open editor of the current cell and gives null when there is
    // none, so nothing happens then. Emitting commitData makes the view take the editor's value
    // without closing the editor.
    if (QWidget *cellEditor = ui->tableView->indexWidget(ui->tableView->currentIndex()))
        emit ui->tableView->itemDelegate()->commitData(cellEditor);
}

void ObjectsTab::exportCsv()
{
    // For a document at themes/night.bin the proposal is night_objects.csv.
    const QString proposed = fromPath(toPath(m_document.path()).stem()) + "_objects.csv";
    const QString path =
        askSaveFile(window(), m_settings, Place::Csv, tr("Export objects"), proposed, tr("CSV (*.csv);;All Files (*)"));
    if (path.isEmpty())
        return;
    const QString error =
        messageOf([&] { ImageSection::HeaderToCsv(m_document.objects().exportLines(), toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(window(), error);
        return;
    }
    m_status.showOutcome("Exported objects to " + shownPath(path));
}

void ObjectsTab::importCsv()
{
    const QString path = askOpenFile(window(), m_settings, Place::Csv, tr("Open objects CSV"), tr("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    Theme::ObjectsImport import;
    const QString error =
        messageOf([&] { import = Theme::importObjects(m_document.objects().exportLines(), toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(window(), error);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // Both counts are taken before the push, which replaces the rows, and before the records are
    // moved into the command.
    const int before = m_document.objects().rowCount();
    const int count = int(import.records.size());
    m_document.undoStack().push(new ImportObjectsCommand(m_document.objects(), std::move(import.records), name));
    const QString note = import.note().empty() ? QString() : "; " + fromUtf8(import.note());
    m_status.showOutcome(
        QString("Imported %1 from %2 (was %3)").arg(counted(count, "object", "objects"), name).arg(before) + note);
}

void ObjectsTab::cellValueEntered(const QModelIndex &index, const QString &text)
{
    HeaderObjectsModel &model = m_document.objects();
    if (!index.isValid() || index.model() != &model)
        return;
    quint32 value = 0;
    const QString refusal = HeaderObjectsModel::checkValue(index.column(), text, value);
    if (!refusal.isEmpty()) {
        m_status.showRefusal(refusal);
        return;
    }
    // The reason for an earlier refusal no longer holds once a value went in.
    m_status.withdrawRefusal();
    const quint32 before = model.value(index.row(), index.column());
    // Entering the value the cell already holds adds no undo step, so steps that could still be
    // redone are not discarded.
    if (value != before)
        m_document.undoStack().push(new EditObjectCommand(model, index.row(), index.column(), before, value));
}

}  // namespace clusteredit
