// The Screen tab of the real window: it shows the theme core's drawing of the objects table as it stands after every
// change, shares the selected object with the table both ways, and moves objects by drag and by arrow keys as undo
// steps that stay within the fields' ranges.

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include "EditorHarness.h"
#include "HeaderObjectsModel.h"
#include "ScreenLayout.h"
#include "ScreenTab.h"
#include "ScreenView.h"
#include "ThemeFixture.h"

using clusteredit::ScreenTab;
using clusteredit::ScreenView;

namespace {

const int kPictures = 12;

const Theme::HeaderRecords &records(EditorHarness &editor)
{
    return qobject_cast<HeaderObjectsModel *>(editor.table()->model())->exportLines();
}

ScreenTab *screenTab(EditorHarness &editor) { return editor.window->findChild<ScreenTab *>("tab_screen"); }

ScreenView *showScreen(EditorHarness &editor)
{
    ScreenTab *tab = screenTab(editor);
    editor.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(tab);
    return tab->view();
}

// Waits until the drawing the view asked for last has come (it is made off the GUI thread).
bool drawingCame(ScreenView &view)
{
    QSignalSpy shown(&view, &ScreenView::layoutShown);
    while (view.isDrawing())
        if (!shown.wait(60000))
            return false;
    return true;
}

// Whether the view shows exactly what renderLayout draws of `table` on `size`, once its drawing has come.
bool showsLayout(ScreenView &view, const Theme::HeaderRecords &table, Theme::LayoutSize size)
{
    if (!drawingCame(view))
        return false;
    const EIF::RgbaPicture expected = Theme::renderLayout(table, size);
    const QImage shown = view.layoutImage().convertToFormat(QImage::Format_RGBA8888);
    if (shown.width() != int(expected.width) || shown.height() != int(expected.height))
        return false;
    const size_t line = size_t(expected.width) * 4;
    for (int y = 0; y < shown.height(); ++y)
        if (memcmp(shown.constScanLine(y), expected.rgba.data() + size_t(y) * line, line) != 0)
            return false;
    return true;
}

bool showsTable(ScreenView &view, const Theme::HeaderRecords &table)
{
    return showsLayout(view, table, Theme::layoutExtent(table));
}

// The first object that shows on top at its own centre, with that centre in canvas pixels.
int pickableObject(const Theme::HeaderRecords &table, QPoint &centre, int skip = 0)
{
    const Theme::LayoutSize size = Theme::layoutExtent(table);
    for (size_t row = 0; row < table.size(); ++row) {
        const ImageSection::HeaderRecord &record = table[row];
        const int64_t x = int64_t(record.x) + record.width / 2;
        const int64_t y = int64_t(record.y) + record.height / 2;
        if (record.width >= 8 && record.height >= 8 && Theme::topmostObjectAt(table, size, x, y) == row &&
            skip-- == 0) {
            centre = QPoint(int(x), int(y));
            return int(row);
        }
    }
    return -1;
}

// Where canvas pixel `point` shows in the view's viewport, after scrolling its object into view.
QPoint onScreen(ScreenView &view, int row, QPoint point)
{
    view.setSelectedRow(row);
    return (view.viewportPoint(point.x() + 0.5, point.y() + 0.5)).toPoint();
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void drag(ScreenView &view, QPoint from, QPoint by)
{
    QWidget *viewport = view.viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, from + by / 2, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, from + by, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

// Objects, rows kA to kF: three apart in a row, and three stacked at kStack (kF on top, then kD, then kE).
const Theme::HeaderRecords kOverlapping = {
    {40, 30, 10, 10, 4, 1, 0, 200, 40, 40, 0, 0},  {40, 30, 70, 10, 7, 2, 0, 40, 200, 40, 0, 0},
    {40, 30, 130, 10, 4, 3, 0, 40, 40, 200, 0, 0}, {100, 20, 0, 50, 14, 5, 0, 220, 220, 40, 0, 0},
    {30, 30, 20, 45, 4, 0, 0, 40, 220, 220, 0, 0}, {10, 10, 25, 50, 7, 9, 0, 220, 40, 220, 0, 0},
};
constexpr size_t kA = 0, kB = 1, kC = 2, kD = 3, kE = 4, kF = 5;
const QPoint kStack(30, 55);
const QPoint kCorner(150, 25);  // inside kC alone

// The viewport pixel that shows the middle of canvas pixel `canvas`.
QPoint viewportPixel(ScreenView &view, QPoint canvas)
{
    const QPointF middle = view.viewportPoint(canvas.x() + 0.5, canvas.y() + 0.5);
    return QPoint(int(std::floor(middle.x())), int(std::floor(middle.y())));
}

// Moves the mouse pointer over canvas point `canvas`.
void hover(ScreenView &view, QPoint canvas)
{
    const QPoint at = viewportPixel(view, canvas);
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

void clickAt(ScreenView &view, QPoint canvas)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, viewportPixel(view, canvas));
}

// The colour the view shows at canvas pixel `canvas`, as painted now.
QRgb shownPixel(ScreenView &view, QPoint canvas)
{
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.pixel(viewportPixel(view, canvas));
}

int selectedTableRow(EditorHarness &editor)
{
    const QModelIndexList rows = editor.table()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

}  // namespace

class MainWindowScreenTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;

    QString copyOfSample(const QString &name) const
    {
        const QString copy = m_dir.filePath(name);
        QFile::remove(copy);
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    static void undo(EditorHarness &editor) { editor.action("actionUndo")->trigger(); }

    void importCsv(EditorHarness &editor, const Theme::HeaderRecords &table, const QString &name)
    {
        const QString csv = m_dir.filePath(name);
        ImageSection::HeaderToCsv(table, fixture::toPath(csv));
        editor.dialogs.expectFile(csv);
        if (int(table.size()) != editor.table()->model()->rowCount())
            editor.dialogs.expectQuestion(QMessageBox::Yes);  // replace the table
        editor.button("pushButton_importCSV")->click();
        QVERIFY(editor.dialogs.allAnswered());
    }

    // The Screen tab of a copy of the sample (`name`) whose table is kOverlapping; null when it did not open.
    ScreenView *showOverlapping(EditorHarness &editor, const QString &name)
    {
        if (!editor.open(copyOfSample(name + ".vbf")))
            return nullptr;
        ScreenView *view = showScreen(editor);
        importCsv(editor, kOverlapping, name + ".csv");
        return editor.table()->model()->rowCount() == int(kOverlapping.size()) ? view : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(m_dir.filePath("theme.vbf"), kPictures, 3);
        QVERIFY(fixture::load(m_sample).header.size() >= 4);
    }

    void showsTheDrawingOfTheTable()
    {
        EditorHarness editor;
        ScreenView *view = showScreen(editor);
        QVERIFY(!screenTab(editor)->isEnabled());
        QVERIFY(editor.open(copyOfSample("shown.vbf")));
        QVERIFY(screenTab(editor)->isEnabled());
        QVERIFY(showsTable(*view, records(editor)));
        QVERIFY(screenTab(editor)->refusal().isEmpty());
    }

    // Every object outlined at first; with nothing selected and the pointer away, the other two modes leave the bare
    // drawing. The menu, its next-mode step and the tab's choice are one setting.
    void outlineModesLeaveTheBareDrawing()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        ScreenView *view = showScreen(editor);
        view->setZoom(1);
        editor.table()->clearSelection();
        QVERIFY(drawingCame(*view));
        const auto drawing = [&] {
            view->viewport()->repaint();
            const QPointF origin = view->viewportPoint(0, 0);
            const QRect canvas = QRect(origin.toPoint(), view->layoutImage().size()) & view->viewport()->rect();
            return std::make_pair(
                view->viewport()->grab(canvas).toImage().convertToFormat(QImage::Format_RGB32),
                view->layoutImage().copy(canvas.translated(-origin.toPoint())).convertToFormat(QImage::Format_RGB32));
        };
        QAction *outlines = editor.action("actionShowOutlines");
        QVERIFY(outlines->isChecked() && outlines->isEnabled());
        const auto shown = drawing();
        QVERIFY(shown.first != shown.second);
        auto *choice = editor.window->findChild<QComboBox *>("comboBox_outlines");
        QAction *next = editor.action("actionNextOutlines");
        QCOMPARE(next->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        next->trigger();
        QCOMPARE(view->outlineMode(), ScreenView::OutlineMode::SelectionAndHover);
        QVERIFY(editor.action("actionOutlinesHover")->isChecked() && !outlines->isChecked());
        QCOMPARE(choice->currentText(), QString("Selection and hover"));
        const auto hover = drawing();
        QCOMPARE(hover.first, hover.second);
        editor.action("actionOutlinesNone")->trigger();
        QCOMPARE(view->outlineMode(), ScreenView::OutlineMode::None);
        QCOMPARE(choice->currentText(), QString("None"));
        const auto bare = drawing();
        QCOMPARE(bare.first, bare.second);
        choice->setCurrentIndex(0);
        QCOMPARE(view->outlineMode(), ScreenView::OutlineMode::All);
        QVERIFY(outlines->isChecked());
        for (int step = 0; step < 3; ++step)
            next->trigger();
        QVERIFY(outlines->isChecked());
    }

    // The outline choice is kept for the next start; a kept value that is no choice gives every outline.
    void outlineChoiceIsRemembered()
    {
        QTemporaryDir settings;
        const QString settingsFile = settings.filePath("settings.ini");
        {
            EditorHarness editor(settingsFile);
            QVERIFY(editor.open(m_sample));
            showScreen(editor);
            editor.action("actionOutlinesHover")->trigger();
        }
        {
            EditorHarness later(settingsFile);
            QCOMPARE(showScreen(later)->outlineMode(), ScreenView::OutlineMode::SelectionAndHover);
            QVERIFY(later.action("actionOutlinesHover")->isChecked());
        }
        for (const QVariant &kept : {QVariant(3), QVariant(-1), QVariant("hover")}) {
            {
                QSettings tampered(settingsFile, QSettings::IniFormat);
                tampered.setValue("screen/outlines", kept);
            }
            EditorHarness tamperedStart(settingsFile);
            QCOMPARE(showScreen(tamperedStart)->outlineMode(), ScreenView::OutlineMode::All);
            QVERIFY(tamperedStart.action("actionShowOutlines")->isChecked());
        }
    }

    // In the hover mode only the selected object and the topmost object under the pointer are outlined and numbered.
    void hoverModeOutlinesTheSelectionAndWhatIsUnderThePointer()
    {
        EditorHarness editor;
        ScreenView *view = showOverlapping(editor, "hovermode");
        QVERIFY(view);
        view->setZoom(1);
        editor.action("actionOutlinesHover")->trigger();
        QVERIFY(drawingCame(*view));
        editor.table()->selectRow(kA);
        hover(*view, kCorner);
        QCOMPARE(view->hoveredRow(), std::optional<size_t>(kC));
        // The outline runs along each object's edge: the middle of its left side.
        const auto outlined = [&](size_t row) {
            const ImageSection::HeaderRecord &r = kOverlapping[row];
            const QPoint edge(int(r.x), int(r.y + r.height / 2));
            return shownPixel(*view, edge) != view->layoutImage().pixel(edge);
        };
        QVERIFY(outlined(kA));
        QVERIFY(outlined(kC));
        QVERIFY(!outlined(kB));
        QVERIFY(!outlined(kD));
        hover(*view, kStack);
        QCOMPARE(view->hoveredRow(), std::optional<size_t>(kF));  // the topmost there
        QVERIFY(!outlined(kD) && !outlined(kE) && !outlined(kC));
        const ImageSection::HeaderRecord &top = kOverlapping[kF];
        const QPoint corner(int(top.x + top.width - 1), int(top.y + top.height - 1));
        QVERIFY(shownPixel(*view, corner) != view->layoutImage().pixel(corner));
        // Every outline: painted here at once, then copied from the worker's picture, which has them drawn in.
        editor.action("actionShowOutlines")->trigger();
        QVERIFY(view->isDrawing());
        QVERIFY(outlined(kB) && outlined(kC));
        const QImage painted = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(drawingCame(*view));
        QCOMPARE(view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), painted);
    }

    // The list at a point holds exactly the objects there, topmost first, and choosing one selects its row in the
    // table; the filter keeps the objects it leaves out from clicks and from the list, while the drawing keeps them.
    void pointListAndFilter()
    {
        EditorHarness editor;
        ScreenView *view = showOverlapping(editor, "pointlist");
        QVERIFY(view);
        view->setZoom(1);
        QVERIFY(drawingCame(*view));
        QTreeWidget *list = screenTab(editor)->pointList();
        const auto listed = [&] {
            QStringList rows;
            for (int item = 0; item < list->topLevelItemCount(); ++item)
                rows << list->topLevelItem(item)->text(0);
            return rows;
        };
        QLabel *title = editor.label("label_pointObjects");

        clickAt(*view, kStack);
        QCOMPARE(selectedTableRow(editor), int(kF));
        QCOMPARE(listed(), (QStringList{"6", "4", "5"}));
        QCOMPARE(list->topLevelItem(1)->text(2), QString("5"));  // kD's Z-index
        QCOMPARE(title->text(), QString("Objects at 30, 55, topmost first:"));
        QVERIFY(list->topLevelItem(0)->isSelected());
        list->setCurrentItem(list->topLevelItem(2));
        QCOMPARE(selectedTableRow(editor), int(kE));
        QCOMPARE(view->selectedRow(), int(kE));
        QCOMPARE(listed(), (QStringList{"6", "4", "5"}));

        auto *type = editor.window->findChild<QComboBox *>("comboBox_typeFilter");
        QStringList types;
        for (int item = 0; item < type->count(); ++item)
            types << type->itemText(item);
        QCOMPARE(types, (QStringList{"All types", "4", "7", "14"}));
        type->setCurrentIndex(type->findText("4"));
        QCOMPARE(listed(), QStringList{"5"});
        editor.table()->selectRow(int(kA));
        clickAt(*view, kStack);
        QCOMPARE(selectedTableRow(editor), int(kE));

        type->setCurrentIndex(0);
        auto *minZ = editor.window->findChild<QSpinBox *>("spinBox_minZ");
        auto *maxZ = editor.window->findChild<QSpinBox *>("spinBox_maxZ");
        minZ->setValue(1);
        maxZ->setValue(5);
        QCOMPARE(listed(), QStringList{"4"});
        clickAt(*view, kStack);
        QCOMPARE(selectedTableRow(editor), int(kD));
        minZ->setValue(6);  // above the largest: the largest follows
        QCOMPARE(maxZ->value(), 6);
        clickAt(*view, QPoint(60, 60));  // kD alone, left out
        QCOMPARE(selectedTableRow(editor), -1);
        QVERIFY(listed().isEmpty());
        QCOMPARE(title->text(), QString("No object at 60, 60"));
        QVERIFY(showsTable(*view, kOverlapping));
        // The list follows the table: kD raised into the range is listed, with its new Z-index.
        QVERIFY(editor.editCell(int(kD), 5, "6"));
        QCOMPARE(listed(), QStringList{"4"});
        QCOMPARE(list->topLevelItem(0)->text(2), QString("6"));
    }

    // After each zoom step the view shows every object's own colour at its centre, at once (scaled while painting)
    // and once the picture at the zoom has come.
    void zoomedPictureShowsTheObjects()
    {
        EditorHarness editor;
        ScreenView *view = showOverlapping(editor, "zoom");
        QVERIFY(view);
        editor.action("actionOutlinesNone")->trigger();
        QVERIFY(drawingCame(*view));
        const auto showsColours = [&] {
            for (size_t row : {kA, kB, kC, kF}) {
                const ImageSection::HeaderRecord &r = kOverlapping[row];
                const QPoint centre(int(r.x + r.width / 2), int(r.y + r.height / 2));
                view->setSelectedRow(int(row));  // scrolled into view
                if (shownPixel(*view, centre) != qRgb(r.r, r.g, r.b))
                    return false;
            }
            return true;
        };
        QVERIFY(showsColours());
        for (const char *step :
             {"actionZoomIn", "actionZoomIn", "actionZoomOut", "actionZoomActual", "actionZoomIn", "actionZoomFit"}) {
            const double before = view->zoom();
            editor.action(step)->trigger();
            QVERIFY2(view->zoom() != before, step);
            QVERIFY2(showsColours(), step);
            QVERIFY(drawingCame(*view));
            QVERIFY2(showsColours(), step);
        }
    }

    void selectionIsSharedBothWays()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("select.vbf")));
        ScreenView *view = showScreen(editor);

        editor.table()->selectRow(3);
        QCOMPARE(view->selectedRow(), 3);

        QPoint centre;
        const int picked = pickableObject(records(editor), centre, 1);
        QVERIFY(picked >= 0 && picked != 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onScreen(*view, picked, centre));
        QCOMPARE(selectedTableRow(editor), picked);
        QCOMPARE(view->selectedRow(), picked);

        // Outside the canvas nothing is under the cursor: the selection goes.
        view->setZoom(0.25);  // the canvas shows smaller than the view, centred
        const QPoint outside = view->viewportPoint(0, 0).toPoint() - QPoint(2, 2);
        QVERIFY(view->viewport()->rect().contains(outside));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, outside);
        QCOMPARE(selectedTableRow(editor), -1);
        QCOMPARE(view->selectedRow(), -1);
    }

    void dragMovesAnObjectAsOneUndoStep()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("drag.vbf")));
        ScreenView *view = showScreen(editor);
        view->setZoom(2);
        const Theme::HeaderRecords before = records(editor);
        QPoint centre;
        const int row = pickableObject(before, centre);
        QVERIFY(row >= 0);

        drag(*view, onScreen(*view, row, centre), QPoint(30, 16));
        QCOMPARE(records(editor)[size_t(row)].x, before[size_t(row)].x + 15);
        QCOMPARE(records(editor)[size_t(row)].y, before[size_t(row)].y + 8);
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.action("actionUndo")->text(), QString("&Undo Move object %1").arg(row + 1));
        QCOMPARE(selectedTableRow(editor), row);
        QVERIFY(showsTable(*view, records(editor)));

        undo(editor);
        QVERIFY(fixture::sameRecords(records(editor), before));
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(showsTable(*view, before));

        // A drag far beyond the canvas's top left corner stops at 0, never below.
        const ImageSection::HeaderRecord &start = before[size_t(row)];
        drag(*view, onScreen(*view, row, centre), -QPoint(int(start.x) * 2 + 200, int(start.y) * 2 + 200));
        QCOMPARE(records(editor)[size_t(row)].x, 0u);
        QCOMPARE(records(editor)[size_t(row)].y, 0u);

        // A click without moving changes nothing.
        const Theme::HeaderRecords moved = records(editor);
        QPoint again;
        const int other = pickableObject(moved, again);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onScreen(*view, other, again));
        QVERIFY(fixture::sameRecords(records(editor), moved));
    }

    void arrowKeysMoveTheSelectedObject()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("keys.vbf")));
        ScreenView *view = showScreen(editor);
        const Theme::HeaderRecords before = records(editor);
        const int row = 2;
        QVERIFY(editor.editCell(row, 3, "5"));  // Y
        showScreen(editor);
        editor.table()->selectRow(row);
        view->setFocus();
        const ImageSection::HeaderRecord start = records(editor)[size_t(row)];

        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(records(editor)[size_t(row)].x, start.x + 1);
        QVERIFY(showsTable(*view, records(editor)));
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(records(editor)[size_t(row)].x, start.x + 11);
        QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);  // from 5: stops at 0
        QCOMPARE(records(editor)[size_t(row)].y, 0u);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(records(editor)[size_t(row)].y, 0u);
        QCOMPARE(editor.action("actionUndo")->text(), QString("&Undo Move object %1").arg(row + 1));

        // The key presses of one object are one step; the cell edit before them is another.
        undo(editor);
        QCOMPARE(records(editor)[size_t(row)].x, start.x);
        QCOMPARE(records(editor)[size_t(row)].y, 5u);
        undo(editor);
        QVERIFY(fixture::sameRecords(records(editor), before));
        QVERIFY(showsTable(*view, before));
    }

    // A held arrow key: repeats that queue up while the window is busy are one move, and what is repainted of the
    // view after moves (only where objects were and are) is what a repaint of the whole view shows.
    void heldArrowKeyMovesOnceAndRepaintsWhatMoved()
    {
        EditorHarness editor;
        editor.window->resize(900, 700);
        editor.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
        QVERIFY(editor.open(copyOfSample("held.vbf")));
        ScreenView *view = showScreen(editor);
        // An object away from the canvas's right and bottom edges, so that the moves keep the canvas (and the zoom).
        const Theme::HeaderRecords &table = records(editor);
        const Theme::LayoutSize extent = Theme::layoutExtent(table);
        QPoint centre;
        int row = -1;
        for (int skip = 0; row < 0 || uint64_t(table[size_t(row)].x) + table[size_t(row)].width + 10 > extent.width ||
                           uint64_t(table[size_t(row)].y) + table[size_t(row)].height + 40 > extent.height;
             ++skip) {
            row = pickableObject(table, centre, skip);
            QVERIFY(row >= 0);
        }
        editor.table()->selectRow(row);
        view->setFocus();
        QVERIFY(drawingCame(*view));
        const ImageSection::HeaderRecord start = records(editor)[size_t(row)];

        QSignalSpy changes(editor.table()->model(), &QAbstractItemModel::dataChanged);
        for (int repeat = 0; repeat < 5; ++repeat)
            QApplication::postEvent(view,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true));
        QTRY_COMPARE(records(editor)[size_t(row)].x, start.x + 5);
        QCOMPARE(changes.count(), 1);

        for (int press = 0; press < 3; ++press)
            QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(showsTable(*view, records(editor)));
        QWidget *viewport = view->viewport();
        QApplication::processEvents();
        const QPoint at = viewport->mapTo(editor.window.get(), QPoint(0, 0));
        const QImage shown =
            editor.window->windowHandle()
                ->screen()
                ->grabWindow(editor.window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage whole = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), whole.size());
        QVERIFY(shown == whole);
    }

    void csvImportAndUndoRedraw()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("csv.vbf")));
        ScreenView *view = showScreen(editor);
        const Theme::HeaderRecords before = records(editor);
        Theme::HeaderRecords table = {
            {40, 30, 10, 10, 0, 2, 0, 200, 40, 40, 0, 0},
            {60, 20, 30, 20, 0, 1, 0, 20, 20, 220, 0, 0},
            {5, 5, 90, 60, 0, 0, 0, 255, 255, 255, 0, 0},
        };
        importCsv(editor, table, "objects.csv");
        for (size_t row = 0; row < table.size(); ++row)
            table[row].reserved = before.at(row).reserved;  // kept by row: the file has no such column
        QVERIFY(fixture::sameRecords(records(editor), table));
        QVERIFY(showsTable(*view, table));
        undo(editor);
        QVERIFY(showsTable(*view, before));
    }

    void tooLargeCanvasIsExplainedAndTypedSizeRemembered()
    {
        QTemporaryDir settings;
        const QString settingsFile = settings.filePath("settings.ini");
        const Theme::HeaderRecords table = {{10, 10, 20000, 5, 0, 0, 0, 90, 90, 90, 0, 0},
                                            {10, 10, 4, 4, 0, 0, 0, 250, 250, 0, 0, 0}};
        {
            EditorHarness editor(settingsFile);
            QVERIFY(editor.open(copyOfSample("large.vbf")));
            ScreenView *view = showScreen(editor);
            importCsv(editor, table, "far.csv");
            QCOMPARE(screenTab(editor)->refusal(),
                     QString("Layout too large: 20010 x 15 (objects reach beyond 16384 pixels); clear \"Size from "
                             "objects\" and give a canvas size"));

            editor.window->findChild<QCheckBox *>("checkBox_canvasFromObjects")->setChecked(false);
            QVERIFY(screenTab(editor)->refusal().isEmpty());
            QVERIFY(showsLayout(*view, table, {800, 480}));
            auto *width = editor.window->findChild<QSpinBox *>("spinBox_canvasWidth");
            QVERIFY(width->isEnabled());
            width->setValue(64);
            QVERIFY(showsLayout(*view, table, {64, 480}));
            editor.window->findChild<QSpinBox *>("spinBox_canvasHeight")->setValue(32);
            QVERIFY(showsLayout(*view, table, {64, 32}));
        }
        EditorHarness later(settingsFile);
        QVERIFY(!later.window->findChild<QCheckBox *>("checkBox_canvasFromObjects")->isChecked());
        QVERIFY(later.open(copyOfSample("large.vbf")));
        QVERIFY(showsLayout(*showScreen(later), records(later), {64, 32}));
    }

    // A canvas of more pixels than the tab draws is refused with its reason before anything is drawn, and not kept
    // for the next start; one kept in the settings by hand is not used.
    void canvasBeyondTheTabsLimitIsRefused()
    {
        QTemporaryDir settings;
        const QString settingsFile = settings.filePath("settings.ini");
        {
            EditorHarness editor(settingsFile);
            QVERIFY(editor.open(copyOfSample("limit.vbf")));
            ScreenView *view = showScreen(editor);
            editor.window->findChild<QCheckBox *>("checkBox_canvasFromObjects")->setChecked(false);
            auto *width = editor.window->findChild<QSpinBox *>("spinBox_canvasWidth");
            auto *height = editor.window->findChild<QSpinBox *>("spinBox_canvasHeight");
            width->setValue(8192);
            height->setValue(4096);  // 32 megapixels: the limit itself is drawn
            QVERIFY(screenTab(editor)->refusal().isEmpty());
            QVERIFY(showsLayout(*view, records(editor), {8192, 4096}));
            height->setValue(4097);
            QCOMPARE(screenTab(editor)->refusal(),
                     QString("Canvas too large: 8192 x 4097 is above the Screen tab's limit of 32 megapixels; give a "
                             "smaller canvas size"));
            QVERIFY(!view->isDrawing());
            width->setValue(16384);
            height->setValue(16384);
            QVERIFY(screenTab(editor)->refusal().startsWith("Canvas too large: 16384 x 16384 "));
            QVERIFY(!view->isDrawing());
        }
        {
            EditorHarness later(settingsFile);
            QVERIFY(later.open(copyOfSample("limit.vbf")));
            QVERIFY(showsLayout(*showScreen(later), records(later), {8192, 4096}));
        }
        QSettings tampered(settingsFile, QSettings::IniFormat);
        tampered.setValue("screen/width", 16384);
        tampered.setValue("screen/height", 16384);
        tampered.sync();
        EditorHarness tamperedStart(settingsFile);
        QVERIFY(tamperedStart.open(copyOfSample("limit.vbf")));
        QVERIFY(showsLayout(*showScreen(tamperedStart), records(tamperedStart), {800, 480}));
    }

    // A table of 2000 objects on an 8000 x 4000 canvas: the GUI thread only asks for the drawing (the view waits for
    // it right after the table came), and what comes is exactly the drawing.
    void largeDrawingsAreMadeOffTheGuiThread()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("busy.vbf")));
        ScreenView *view = showScreen(editor);
        Theme::HeaderRecords table;
        for (uint32_t row = 0; row < 2000; ++row)
            table.push_back({8000 - row, 4000 - row % 7, row, row % 7, 0, uint8_t(row % 5), 0, uint8_t(row),
                             uint8_t(row >> 3), 90, 0, 0});
        importCsv(editor, table, "busy.csv");
        QVERIFY(view->isDrawing());
        QVERIFY(view->layoutImage().width() != 8000);
        QVERIFY(showsTable(*view, table));
        QCOMPARE(view->layoutImage().width(), 8000);
    }

    void hoverShowsTheObject()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("hover.vbf")));
        ScreenView *view = showScreen(editor);
        QPoint centre;
        const int row = pickableObject(records(editor), centre);
        const QPoint at = onScreen(*view, row, centre);
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        const ImageSection::HeaderRecord &record = records(editor)[size_t(row)];
        QCOMPARE(QToolTip::text(), clusteredit::objectToolTip(record, row));
        QVERIFY(
            QToolTip::text().startsWith(QString("Row %1\nX: %2, Y: %3\n").arg(row + 1).arg(record.x).arg(record.y)));
    }
};

QTEST_MAIN(MainWindowScreenTest)
#include "MainWindowScreenTest.moc"
