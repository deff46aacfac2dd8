/*
 * Drives the real main window the way a user does and reads back what it shows. An operation that
 * opens a dialog first queues the answer, then triggers the action, then processes events until
 * the window is idle and the queued answers are used up. Widgets are looked up by object name or
 * type at each call, and a lookup that finds nothing gives null, which most callers here use
 * unchecked. Pictures are addressed by their index through a model role, so the helpers keep
 * working when rows are sorted or filtered.
 */
#include "EditorHarness.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include "PicturePreview.h"
#include "PictureTableModel.h"

// The order of the members matters: ownSettings must exist before the window's settings file is
// placed in it, and its folder is removed only after the window is gone. The dialogs object is the
// receiver of the progress connection, so the connection ends before the window is destroyed.
EditorHarness::EditorHarness(const QString &settingsFile)
    : window(std::make_unique<MainWindow>(std::make_unique<QSettings>(
          settingsFile.isEmpty() ? ownSettings.filePath("settings.ini") : settingsFile, QSettings::IniFormat)))
{
    window->show();
    // Queued behind the window's own handler, so the label already shows the report.
    QObject::connect(
        window.get(), &MainWindow::progressChanged, &dialogs, [this](QPoint) { progressTexts << status(); },
        Qt::QueuedConnection);
}

EditorHarness::~EditorHarness() = default;

QAction *EditorHarness::action(const char *name) const { return window->findChild<QAction *>(name); }

QAction *EditorHarness::aboutAction() const { return action("actionAbout"); }

QMenu *EditorHarness::menu(const char *name) const { return window->findChild<QMenu *>(name); }

QTableView *EditorHarness::list() const { return window->findChild<QTableView *>("lw"); }

int EditorHarness::pictureRows() const { return list()->model()->rowCount(); }

QModelIndex EditorHarness::pictureCell(int key, int column) const
{
    // The search starts at the first row, asks for one exact hit and so covers the whole column.
    // Without a hit, value(0) gives an invalid index, from which pictureName reads an empty
    // string.
    const QAbstractItemModel *model = list()->model();
    const QModelIndexList found = model->match(
        model->index(0, column), clusteredit::PictureTableModel::kPictureIndexRole, key, 1, Qt::MatchExactly);
    return found.value(0);
}

QString EditorHarness::pictureName(int key) const
{
    return pictureCell(key, clusteredit::PictureTableModel::Name).data().toString();
}

QBrush EditorHarness::pictureBackground(int key) const
{
    return pictureCell(key, clusteredit::PictureTableModel::Name).data(Qt::BackgroundRole).value<QBrush>();
}

int EditorHarness::selectedPicture() const
{
    const QModelIndexList rows = list()->selectionModel()->selectedRows();
    // Several selected rows give -1 too, not just an empty selection.
    return rows.size() == 1 ? rows.first().data(clusteredit::PictureTableModel::kPictureIndexRole).toInt() : -1;
}

void EditorHarness::setSelectedPicture(int key)
{
    // This sets the selection without a mouse event; select() sends a real click instead.
    list()->selectionModel()->setCurrentIndex(pictureCell(key, clusteredit::PictureTableModel::Name),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QLineEdit *EditorHarness::search() const { return window->findChild<QLineEdit *>("lineEdit_search"); }

QLabel *EditorHarness::label(const char *name) const { return window->findChild<QLabel *>(name); }

QString EditorHarness::status() const { return label("label_Status")->text(); }

QPushButton *EditorHarness::button(const char *name) const { return window->findChild<QPushButton *>(name); }

QWidget *EditorHarness::objectsTab() const { return window->findChild<QWidget *>("tab_lines"); }

QTableView *EditorHarness::table() const { return window->findChild<QTableView *>("tableView"); }

QToolButton *EditorHarness::warningsButton() const { return window->findChild<QToolButton *>("toolButton_warnings"); }

QPixmap EditorHarness::preview() const
{
    // The result of the wait is not checked: if decoding takes longer than the default 20 seconds,
    // the image shown at that moment is returned.
    auto *shown = previewWidget();
    if (shown == nullptr)
        return QPixmap();
    // The picture is decoded in the background: what counts is what shows once that has ended.
    waitFor([shown] { return !shown->isDecoding(); });
    return QPixmap::fromImage(shown->shownImage());
}

clusteredit::PicturePreview *EditorHarness::previewWidget() const
{
    return window->findChild<clusteredit::PicturePreview *>();
}

bool dropFile(QWidget *target, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only after the handler has run, so the events and their data can live on
    // the stack. The drop is sent even when the drag was refused; the result then is false.
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return enter.isAccepted() && dropped.isAccepted();
}

bool EditorHarness::open(const QString &path)
{
    // The answer must be queued before the trigger, because a modal dialog holds up trigger()
    // until it is closed.
    dialogs.expectFile(path);
    action("actionOpen")->trigger();
    return waitIdle();
}

bool EditorHarness::waitIdle()
{
    // Close being enabled is not enough, as it may still be so from before the task began. An
    // answer that no dialog takes keeps this waiting until the time is up, and the result is
    // false.
    return waitFor([this] { return action("actionClose")->isEnabled() && dialogs.allAnswered(); });
}

void EditorHarness::select(int key)
{
    QTableView *view = list();
    const QModelIndex cell = pictureCell(key, clusteredit::PictureTableModel::Name);
    // A cell scrolled out of view has its rectangle outside the viewport, where the click would
    // miss it.
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
}

bool EditorHarness::typeIntoCell(int row, int column, const QString &text)
{
    // The user switches to the Objects tab first; a hidden view opens no editor.
    window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(objectsTab());
    QTableView *view = table();
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    // The view returns the open editor of a cell as its index widget. It is null when the cell did
    // not go into editing.
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
    if (editor == nullptr)
        return false;
    editor->setText(text);
    return true;
}

bool EditorHarness::editCell(int row, int column, const QString &text)
{
    if (!typeIntoCell(row, column, text))
        return false;
    QTableView *view = table();
    const QModelIndex index = view->model()->index(row, column);
    QTest::keyClick(view->indexWidget(index), Qt::Key_Return);
    // The delegate commits the text from a queued call.
    return waitFor([&] { return view->indexWidget(index) == nullptr; }, 2000);
}

QString EditorHarness::cell(int row, int column) const
{
    return table()->model()->data(table()->model()->index(row, column)).toString();
}

bool EditorHarness::takeQuitRequest()
{
    QEventLoop probe;
    // If no quit is pending, this timer ends the loop with 1. After a quit, exec() returns -1 at
    // once and the timer never fires, which is how the two cases are told apart.
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
    if (probe.exec() != -1)
        return false;
    // QCoreApplication::exec() forgets a quit request when it starts and again when it ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return true;
}
