// The Screen tab of the real window: it shows the theme core's drawing of the objects table as it stands after every
// change, shares the selected object with the table both ways, and moves objects by drag and by arrow keys as undo
// steps that stay within the fields' ranges.

#include <QCheckBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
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

// Reads the rows from the model behind the objects table. The result is a reference, so tests that
// compare with an earlier state copy it before they change anything.
const Theme::HeaderRecords &records(EditorHarness &editor)
{
    return qobject_cast<HeaderObjectsModel *>(editor.table()->model())->exportLines();
}

ScreenTab *screenTab(EditorHarness &editor) { return editor.window->findChild<ScreenTab *>("tab_screen"); }

// Brings the Screen tab to the front and returns its view; it can be called before a file is open
// and again after the focus went elsewhere.
ScreenView *showScreen(EditorHarness &editor)
{
    ScreenTab *tab = screenTab(editor);
    editor.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(tab);
    return tab->view();
}

// Waits until the drawing the view asked for last has come (it is made off the GUI thread).
bool drawingCame(ScreenView &view)
{
    // The spy is connected before the state is asked for, so a drawing that arrives during a wait
    // is counted. The loop asks again after each signal, since a newer drawing may still be under
    // way, and gives up when 60 seconds pass without one.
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
    // Converted to the byte order of the expected picture, R, G, B, A, so that whole lines can be
    // compared as memory.
    const QImage shown = view.layoutImage().convertToFormat(QImage::Format_RGBA8888);
    if (shown.width() != int(expected.width) || shown.height() != int(expected.height))
        return false;
    // The expected lines follow each other without gaps, so line y starts at y * width * 4; the
    // shown image is read through its own line pointers.
    const size_t line = size_t(expected.width) * 4;
    for (int y = 0; y < shown.height(); ++y)
        if (memcmp(shown.constScanLine(y), expected.rgba.data() + size_t(y) * line, line) != 0)
            return false;
    return true;
}

// Uses the canvas size that follows from the objects, so it suits a tab that takes its size from
// them; with a typed size, showsLayout() is the one to call.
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
        // The sum is taken in 64 bits, so an object far out cannot wrap around to a small
        // coordinate.
        const int64_t x = int64_t(record.x) + record.width / 2;
        const int64_t y = int64_t(record.y) + record.height / 2;
        // skip-- comes last in the condition and so counts just the objects that passed the other
        // tests: skip = 1 returns the second one. The topmost test matters because a click on a
        // covered centre would pick another object.
        if (record.width >= 8 && record.height >= 8 && Theme::topmostObjectAt(table, size, x, y) == row &&
            skip-- == 0) {
            centre = QPoint(int(x), int(y));
            return int(row);
        }
    }
    // None left; centre is unchanged, so callers check the row before they use it.
    return -1;
}

// Where canvas pixel `point` shows in the view's viewport, after scrolling its object into view.
QPoint onScreen(ScreenView &view, int row, QPoint point)
{
    // Has to come before the conversion, because scrolling changes where a canvas pixel lies in
    // the viewport. It also means that asking for the point selects the row in the view.
    view.setSelectedRow(row);
    // Half a pixel is added to aim at the middle of the canvas pixel: at zoom 2, pixel 10 covers
    // offsets 20 to 22 from the canvas's edge, and 10.5 leads to 21.
    return (view.viewportPoint(point.x() + 0.5, point.y() + 0.5)).toPoint();
}

// buttons is the state after the event: the left button while pressing and moving, none on
// release. The event is handled before the call returns.
void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// by is in viewport pixels, so the distance on the canvas is by divided by the zoom. The half-way
// move makes the view handle a drag in several steps; both moves are measured from the press
// point.
void drag(ScreenView &view, QPoint from, QPoint by)
{
    QWidget *viewport = view.viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, from + by / 2, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, from + by, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

// Gives -1 for no selection and also for several selected rows.
int selectedTableRow(EditorHarness &editor)
{
    const QModelIndexList rows = editor.table()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

}  // namespace

// Each test opens its own window and checks the view against renderLayout() run on the records of
// the objects table, so both the picture and the table's state are covered. Drawings arrive later
// than the change that caused them, so comparisons go through drawingCame(), which waits for the
// last one. Tests that change objects open a copy of the sample written in initTestCase(), and
// undo is checked by comparing with records copied beforehand.
class MainWindowScreenTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;

    QString copyOfSample(const QString &name) const
    {
        const QString copy = m_dir.filePath(name);
        // QFile::copy() does not overwrite, and some tests ask for the same name more than once. A
        // failed copy gives an empty name.
        QFile::remove(copy);
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    static void undo(EditorHarness &editor) { editor.action("actionUndo")->trigger(); }

    // Replaces the table the way a user does: the records are written as CSV and then read through
    // the import button.
    void importCsv(EditorHarness &editor, const Theme::HeaderRecords &table, const QString &name)
    {
        const QString csv = m_dir.filePath(name);
        ImageSection::HeaderToCsv(table, fixture::toPath(csv));
        editor.dialogs.expectFile(csv);
        // The question is expected just when the number of rows changes. Both answers are queued
        // before the click that brings up the dialogs, and allAnswered() then tells whether each
        // was asked for.
        if (int(table.size()) != editor.table()->model()->rowCount())
            editor.dialogs.expectQuestion(QMessageBox::Yes);  // replace the table
        editor.button("pushButton_importCSV")->click();
        QVERIFY(editor.dialogs.allAnswered());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(m_dir.filePath("theme.vbf"), kPictures, 3);
        // Tests use rows up to index 3, and the CSV test reads the first three rows of the old
        // table.
        QVERIFY(fixture::load(m_sample).header.size() >= 4);
    }

    void showsTheDrawingOfTheTable()
    {
        EditorHarness editor;
        ScreenView *view = showScreen(editor);
        // Without a file there is nothing to draw, so the tab is off until one is opened.
        QVERIFY(!screenTab(editor)->isEnabled());
        QVERIFY(editor.open(copyOfSample("shown.vbf")));
        QVERIFY(screenTab(editor)->isEnabled());
        QVERIFY(showsTable(*view, records(editor)));
        QVERIFY(screenTab(editor)->refusal().isEmpty());
    }

    void showOutlinesLeavesTheBareDrawing()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        ScreenView *view = showScreen(editor);
        // At zoom 1 the drawing is shown unscaled and can be compared with the layout image pixel
        // by pixel.
        view->setZoom(1);
        // With no object selected, a mark for the selection cannot take part in the comparison.
        editor.table()->clearSelection();
        QVERIFY(drawingCame(*view));
        // Returns two images of the same area: what the viewport shows, and that part of the
        // layout image. Both are converted to RGB32 so that their formats match.
        const auto drawing = [&] {
            view->viewport()->repaint();
            const QPointF origin = view->viewportPoint(0, 0);
            // Cuts the canvas down to what is visible. The origin is negative when the view is
            // scrolled; shifting the area back by it gives canvas coordinates, so an origin of
            // (-20, 0) makes the copy start at column 20.
            const QRect canvas = QRect(origin.toPoint(), view->layoutImage().size()) & view->viewport()->rect();
            return std::make_pair(
                view->viewport()->grab(canvas).toImage().convertToFormat(QImage::Format_RGB32),
                view->layoutImage().copy(canvas.translated(-origin.toPoint())).convertToFormat(QImage::Format_RGB32));
        };
        QAction *outlines = editor.action("actionShowOutlines");
        QVERIFY(outlines->isChecked() && outlines->isEnabled());
        const auto shown = drawing();
        // Shows that outlines are visible to begin with; otherwise the match after switching them
        // off would prove nothing.
        QVERIFY(shown.first != shown.second);
        outlines->trigger();
        QVERIFY(!view->showsOutlines());
        const auto bare = drawing();
        QCOMPARE(bare.first, bare.second);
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
        // It has to be another row than the one selected before, or the click would change
        // nothing.
        QVERIFY(picked >= 0 && picked != 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onScreen(*view, picked, centre));
        QCOMPARE(selectedTableRow(editor), picked);
        QCOMPARE(view->selectedRow(), picked);

        // Outside the canvas nothing is under the cursor: the selection goes.
        view->setZoom(0.25);  // the canvas shows smaller than the view, centred
        const QPoint outside = view->viewportPoint(0, 0).toPoint() - QPoint(2, 2);
        // Holds just when the canvas is smaller than the view and leaves a border; a point outside
        // the viewport would not test a click beside the canvas.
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

        // At zoom 2, 30 and 16 viewport pixels are 15 and 8 canvas pixels, the amounts expected
        // below.
        drag(*view, onScreen(*view, row, centre), QPoint(30, 16));
        QCOMPARE(records(editor)[size_t(row)].x, before[size_t(row)].x + 15);
        QCOMPARE(records(editor)[size_t(row)].y, before[size_t(row)].y + 8);
        QVERIFY(editor.window->isWindowModified());
        // Rows count from 0 in the code and from 1 in texts for the user.
        QCOMPARE(editor.action("actionUndo")->text(), QString("&Undo Move object %1").arg(row + 1));
        QCOMPARE(selectedTableRow(editor), row);
        QVERIFY(showsTable(*view, records(editor)));

        undo(editor);
        QVERIFY(fixture::sameRecords(records(editor), before));
        // The move was the one change since opening, so undoing it brings the window back to its
        // unmodified state.
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(showsTable(*view, before));

        // A drag far beyond the canvas's top left corner stops at 0, never below.
        const ImageSection::HeaderRecord &start = before[size_t(row)];
        // The start position times 2 is the way to the canvas's edge at zoom 2, and 200 more goes
        // 100 canvas pixels past it. An object at x = 50 is dragged by 300 viewport pixels, which
        // would put it at -100.
        drag(*view, onScreen(*view, row, centre), -QPoint(int(start.x) * 2 + 200, int(start.y) * 2 + 200));
        // The fields are unsigned, so a value below 0 would wrap to a huge coordinate; the move
        // has to stop at 0.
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
        // Puts the object 5 pixels from the top, so that one Shift+Up of 10 has to be cut short.
        // The edit is also an undo step of its own, which the end of the test relies on.
        QVERIFY(editor.editCell(row, 3, "5"));  // Y
        showScreen(editor);
        editor.table()->selectRow(row);
        view->setFocus();
        // A copy taken after the cell edit, so the distances below count from there.
        const ImageSection::HeaderRecord start = records(editor)[size_t(row)];

        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(records(editor)[size_t(row)].x, start.x + 1);
        QVERIFY(showsTable(*view, records(editor)));
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        // An arrow moves by 1 and with Shift by 10, so the two presses add up to 11.
        QCOMPARE(records(editor)[size_t(row)].x, start.x + 11);
        QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);  // from 5: stops at 0
        QCOMPARE(records(editor)[size_t(row)].y, 0u);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(records(editor)[size_t(row)].y, 0u);
        QCOMPARE(editor.action("actionUndo")->text(), QString("&Undo Move object %1").arg(row + 1));

        // The key presses of one object are one step; the cell edit before them is another.
        undo(editor);
        // One undo takes back both moves to the right and the move up, while Y returns to the
        // edited 5 and not to the file's value.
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
        // The end of the test reads the window's pixels from the screen, so the window has to be
        // really shown there.
        QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
        QVERIFY(editor.open(copyOfSample("held.vbf")));
        ScreenView *view = showScreen(editor);
        // An object away from the canvas's right and bottom edges, so that the moves keep the canvas (and the zoom).
        const Theme::HeaderRecords &table = records(editor);
        const Theme::LayoutSize extent = Theme::layoutExtent(table);
        QPoint centre;
        int row = -1;
        // Goes on until an object has 10 pixels free to the right and 40 below, enough for the 5
        // and 30 it is moved by. The sums are made in 64 bits so that they cannot wrap. The check
        // inside ends the search when no object is left.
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
        // Posting puts all five repeats in the queue before the view sees the first, as when the
        // window is busy. They are marked as auto-repeat, and Qt takes ownership of posted events,
        // hence new.
        for (int repeat = 0; repeat < 5; ++repeat)
            QApplication::postEvent(view,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true));
        QTRY_COMPARE(records(editor)[size_t(row)].x, start.x + 5);
        // Five queued repeats end in a single change of the model: the distances were added up
        // before the object was moved.
        QCOMPARE(changes.count(), 1);

        // These presses are handled one by one, so the object moves down three times by 10 and
        // leaves several areas to repaint.
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(showsTable(*view, records(editor)));
        QWidget *viewport = view->viewport();
        // Lets paint events that are still waiting run before the screen is read.
        QApplication::processEvents();
        const QPoint at = viewport->mapTo(editor.window.get(), QPoint(0, 0));
        // Takes the pixels that the partial repaints left on the screen. The position is relative
        // to the window, hence the mapping above.
        const QImage shown =
            editor.window->windowHandle()
                ->screen()
                ->grabWindow(editor.window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        // grab() paints the whole viewport anew, so leftovers of an old position show up as a
        // difference between the two images.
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
        // Without this the expected rows would hold 0 where the import keeps what each row had
        // before.
        for (size_t row = 0; row < table.size(); ++row)
            table[row].reserved = before.at(row).reserved;  // kept by row: the file has no such column
        QVERIFY(fixture::sameRecords(records(editor), table));
        QVERIFY(showsTable(*view, table));
        // The import is one undo step, although it changed both the number of rows and their
        // contents.
        undo(editor);
        QVERIFY(showsTable(*view, before));
    }

    void tooLargeCanvasIsExplainedAndTypedSizeRemembered()
    {
        QTemporaryDir settings;
        const QString settingsFile = settings.filePath("settings.ini");
        // The first four values are width, height, X and Y. The first object ends at 10 + 20000 =
        // 20010 and 10 + 5 = 15, which is the size named in the refusal; the second lies near the
        // corner and stays visible on small canvases.
        const Theme::HeaderRecords table = {{10, 10, 20000, 5, 0, 0, 0, 90, 90, 90, 0, 0},
                                            {10, 10, 4, 4, 0, 0, 0, 250, 250, 0, 0, 0}};
        {
            // The inner scope destroys this window before the next one starts from the same
            // settings file.
            EditorHarness editor(settingsFile);
            QVERIFY(editor.open(copyOfSample("large.vbf")));
            ScreenView *view = showScreen(editor);
            importCsv(editor, table, "far.csv");
            QCOMPARE(screenTab(editor)->refusal(),
                     QString("Layout too large: 20010 x 15 (objects reach beyond 16384 pixels); clear \"Size from "
                             "objects\" and give a canvas size"));

            editor.window->findChild<QCheckBox *>("checkBox_canvasFromObjects")->setChecked(false);
            QVERIFY(screenTab(editor)->refusal().isEmpty());
            // Without a typed size the canvas is 800 x 480. The far object now lies outside it,
            // which no longer stops the drawing.
            QVERIFY(showsLayout(*view, table, {800, 480}));
            auto *width = editor.window->findChild<QSpinBox *>("spinBox_canvasWidth");
            QVERIFY(width->isEnabled());
            width->setValue(64);
            // Each change of a spin box takes effect by itself: here the width is new and the
            // height is still 480.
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
            // 8192 x 4096 is 33,554,432 pixels, exactly 32 times 1024 x 1024, so this size is
            // still allowed and one more line is too much.
            height->setValue(4096);  // 32 megapixels: the limit itself is drawn
            QVERIFY(screenTab(editor)->refusal().isEmpty());
            QVERIFY(showsLayout(*view, records(editor), {8192, 4096}));
            height->setValue(4097);
            QCOMPARE(screenTab(editor)->refusal(),
                     QString("Canvas too large: 8192 x 4097 is above the Screen tab's limit of 32 megapixels; give a "
                             "smaller canvas size"));
            // No drawing was asked for, so the refusal comes from the size alone.
            QVERIFY(!view->isDrawing());
            width->setValue(16384);
            height->setValue(16384);
            QVERIFY(screenTab(editor)->refusal().startsWith("Canvas too large: 16384 x 16384 "));
            QVERIFY(!view->isDrawing());
        }
        {
            EditorHarness later(settingsFile);
            QVERIFY(later.open(copyOfSample("limit.vbf")));
            // The last accepted size came back, and not one of the two that were refused after it.
            QVERIFY(showsLayout(*showScreen(later), records(later), {8192, 4096}));
        }
        QSettings tampered(settingsFile, QSettings::IniFormat);
        tampered.setValue("screen/width", 16384);
        tampered.setValue("screen/height", 16384);
        // Writes the values to the file now, so that the next window reads them at its start.
        tampered.sync();
        EditorHarness tamperedStart(settingsFile);
        QVERIFY(tamperedStart.open(copyOfSample("limit.vbf")));
        // The stored size is over the limit, so the default size is used, and the window still
        // opens and draws.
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
        // Width and X, like height and Y, add up to the same edge in each row: row 9 is 7991 wide
        // at X 9 and 3998 high at Y 2, so it ends at 8000 and 4000. The large objects overlap,
        // which makes the drawing costly.
        for (uint32_t row = 0; row < 2000; ++row)
            table.push_back({8000 - row, 4000 - row % 7, row, row % 7, 0, uint8_t(row % 5), 0, uint8_t(row),
                             uint8_t(row >> 3), 90, 0, 0});
        importCsv(editor, table, "busy.csv");
        // Were the drawing made during the import itself, it would be finished by now and this
        // would be false.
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
        // Sending the help event directly asks for the tooltip at that point without waiting for
        // the hover delay.
        QApplication::sendEvent(view->viewport(), &help);
        const ImageSection::HeaderRecord &record = records(editor)[size_t(row)];
        QCOMPARE(QToolTip::text(), clusteredit::objectToolTip(record, row));
        // The comparison above uses the same function that makes the text, so the beginning is
        // also checked against a text written out here, with the row counted from 1.
        QVERIFY(
            QToolTip::text().startsWith(QString("Row %1\nX: %2, Y: %3\n").arg(row + 1).arg(record.x).arg(record.y)));
    }
};

// As this macro makes a main() of its own, the test has to be built as a separate program.
QTEST_MAIN(MainWindowScreenTest)
#include "MainWindowScreenTest.moc"
