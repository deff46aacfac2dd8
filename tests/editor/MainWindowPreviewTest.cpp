// The picture preview of the real window: its zoom controls, the checkerboard behind transparent pixels, the
// outline and "Show original" for a replaced picture.

#include <QCheckBox>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include "EditorHarness.h"
#include "PictureCanvas.h"
#include "ThemeFixture.h"
#include "WorkerGate.h"

namespace {

const int kPictures = 110;  // enough for full-screen backgrounds

// Index of the first transparent pixel of a picture, -1 when it is opaque.
int firstTransparent(const std::vector<uint8_t> &rgba)
{
    // Starting at byte 3 and stepping by 4 reads just the alpha bytes: a zero at byte 7 gives
    // pixel 1. Alpha must be exactly 0, so half-transparent pixels are passed over, and an empty
    // vector ends in -1 like an opaque picture.
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] == 0)
            return int(i / 4);
    return -1;
}

}  // namespace

// Each test opens its own window through an EditorHarness and compares what it shows with
// m_content, the same sample parsed separately, so expected sizes and pixels do not come from the
// window under test. The sample is written once in initTestCase() and shared, which is why the one
// test that saves works on a copy. Controls are found by object name, so those names are part of
// what the tests rely on.
class MainWindowPreviewTest : public QObject {
    Q_OBJECT

private:
    // Holds the sample and the files that single tests write; the directory goes with the test
    // object.
    QTemporaryDir m_dir;
    QString m_sample;
    // The reference for the expected results; its picture indices are the ones handed to the
    // harness to select a picture.
    fixture::ThemeContent m_content;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The picture with the most or the fewest pixels, of EIF type `type` or (0) of any type.
    int pictureBy(bool largest, uint8_t type = 14) const
    {
        int found = -1;
        uint32_t best = 0;
        for (const auto &[index, record] : m_content.pictures) {
            const uint32_t area = uint32_t(record.width) * record.height;
            // The test for found < 0 takes the first match whatever its area; without it the
            // search for the smallest would compare with the initial 0 and never find one. The
            // comparisons are strict, so with areas 100, 40, 40 the smallest is the second
            // picture.
            if ((type == 0 || record.type == type) && (found < 0 || (largest ? area > best : area < best))) {
                found = index;
                best = area;
            }
        }
        return found;
    }

    // Searches the window's whole widget tree; the result is null when no tool button has that
    // object name.
    static QToolButton *button(EditorHarness &editor, const char *name)
    {
        return editor.window->findChild<QToolButton *>(name);
    }
    static QCheckBox *checkBox(EditorHarness &editor, const char *name)
    {
        return editor.window->findChild<QCheckBox *>(name);
    }
    static clusteredit::PictureCanvas *canvas(EditorHarness &editor)
    {
        return editor.window->findChild<clusteredit::PictureCanvas *>("widget_previewCanvas");
    }
    static QString info(EditorHarness &editor) { return editor.label("label_previewInfo")->text(); }

private slots:
    // Qt Test runs this once before the tests, and a failure here keeps them from running, so they
    // can take m_sample and m_content as given.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 3);
        m_content = fixture::load(m_sample);
    }

    void keyboardReachesTheControlsAndTheViewMenu()
    {
        const int large = pictureBy(true, 0);
        EditorHarness editor;
        // A fixed window size keeps the view smaller than the largest picture; the check that Fit
        // ends below 100% depends on it.
        editor.window->resize(900, 600);
        QVERIFY(editor.open(m_sample));
        editor.select(large);
        QVERIFY(!editor.preview().isNull());
        editor.window->activateWindow();
        // Keyboard focus exists only in the active window. Before that, focusWidget() can be null
        // and the key clicks below would have no target.
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));

        // Tab leaves the table and goes on through the buttons to the preview's controls.
        editor.list()->setFocus();
        QStringList reached;
        // The focus starts on the list, so i == 0 lets the first Tab happen at all. After that the
        // walk ends when the focus is back on the list, or after 20 presses if it never returns.
        for (int i = 0; i < 20 && (i == 0 || QApplication::focusWidget() != editor.list()); ++i) {
            // Each Tab goes to the widget that has the focus now, so the walk continues from where
            // the last press landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QVERIFY2(reached.value(0) != "lw", qPrintable(reached.join(' ')));
        // Only membership is checked: the controls may come in any order and with others between
        // them.
        for (const char *name :
             {"pushButton_exportAll", "scrollArea_preview", "button_zoomFit", "button_zoomIn", "checkBox_checkerboard"})
            QVERIFY2(reached.contains(name), qPrintable(reached.join(' ')));

        // The View menu's keys work while the table has the focus, and leave it there.
        clusteredit::PicturePreview *preview = editor.previewWidget();
        editor.list()->setFocus();
        struct Key {
            int key;
            double zoom;  // 0: Fit
        };
        // The keys build on each other: 1 sets 100%, the next two step up to 1.5 and 2.0, minus
        // goes back to 1.5, and 0 returns to Fit. Equal and Plus both zoom in, so reordering the
        // rows changes the expected values.
        const Key keys[] = {
            {Qt::Key_1, 1.0}, {Qt::Key_Equal, 1.5}, {Qt::Key_Plus, 2.0}, {Qt::Key_Minus, 1.5}, {Qt::Key_0, 0}};
        for (const Key &key : keys) {
            QTest::keyClick(editor.list(), Qt::Key(key.key), Qt::ControlModifier);
            QCOMPARE(button(editor, "button_zoomFit")->isChecked(), key.zoom == 0);
            // The zoom that Fit picks depends on the view's size, so for that key the loop checks
            // just the button; the value is bounded after the loop.
            if (key.zoom > 0)
                QCOMPARE(preview->zoom(), key.zoom);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.list()));
        }
        QVERIFY(preview->zoom() < 1);
        // Checkerboard follows its check box both ways; Show original stays off for a picture that is not replaced.
        QCheckBox *checkerboard = checkBox(editor, "checkBox_checkerboard");
        // The box starts checked, so one key press clears it. The click further down then goes the
        // other way, from the box to the menu action.
        QTest::keyClick(editor.list(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!checkerboard->isChecked());
        QVERIFY(!editor.action("actionCheckerboard")->isChecked());
        checkerboard->click();
        QVERIFY(editor.action("actionCheckerboard")->isChecked());
        QVERIFY(!editor.action("actionShowOriginal")->isEnabled());
        editor.action("actionShowOriginal")->trigger();
        QVERIFY(!checkBox(editor, "checkBox_showOriginal")->isChecked());
    }

    void everyMenuItemHasItsOwnMnemonic()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        // Lists a menu's items in order by object name, with "--" for a separator. An item that
        // opens a submenu is listed by the submenu's name.
        const auto names = [&](const char *menu) {
            QStringList items;
            for (QAction *item : editor.menu(menu)->actions())
                items << (item->isSeparator() ? QString("--")
                          : item->menu()      ? item->menu()->objectName()
                                              : item->objectName());
            return items;
        };
        QCOMPARE(names("menu_View"), (QStringList{"actionZoomFit", "actionZoomActual", "actionZoomIn", "actionZoomOut",
                                                  "--", "actionCheckerboard", "actionShowOriginal", "menu_Outlines"}));
        QCOMPARE(names("menu_Outlines"), (QStringList{"actionShowOutlines", "actionOutlinesHover", "actionOutlinesNone",
                                                      "--", "actionNextOutlines"}));
        QCOMPARE(names("menu_Picture"), (QStringList{"actionExportImage", "actionReplaceImage", "actionRevertPicture",
                                                     "--", "actionExportAll", "actionImportFolder"}));
        QCOMPARE(names("menu_Objects"), (QStringList{"actionExportCsv", "actionImportCsv"}));
        // One letter marked in every menu and item, none twice in the same menu.
        std::function<void(QMenu *)> check = [&](QMenu *menu) {
            emit menu->aboutToShow();  // fills Open Recent
            // A fresh set for each call, so a submenu may use letters that its parent menu uses
            // too.
            QSet<QChar> letters;
            for (QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                const QString text = item->text();
                const int mark = text.indexOf('&');
                // Exactly one '&' with a character after it: "&Undo" passes and yields 'u', while
                // "Undo&" or a text with a literal "&&" fails.
                QVERIFY2(mark >= 0 && mark + 1 < text.size() && text.count('&') == 1, qPrintable(text));
                // Mnemonics ignore case, so "&Save" and "Clo&se" would clash; lower case makes the
                // set see that.
                const QChar letter = text.at(mark + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + ": " + text));
                letters.insert(letter);
                if (item->menu() != nullptr)
                    check(item->menu());
            }
        };
        check(editor.window->menuBar()->findChild<QMenu *>("menu"));
        // Each entry of the bar is taken to open a menu, since check() uses the pointer from
        // menu() without testing it.
        for (QAction *menu : editor.window->menuBar()->actions())
            check(menu->menu());
    }

    void zoomModesChangeTheShownSize()
    {
        const int large = pictureBy(true, 0);
        const int small = pictureBy(false, 0);
        const Theme::PictureRecord &record = m_content.pictures.at(large);
        // Stops here when the sample has no wide picture, instead of failing later in the checks
        // that need Fit to reduce it.
        QVERIFY(record.width >= 400);
        // A type outside these three gives an empty text, and the comparison with the info label
        // then fails.
        const QString type =
            QMap<int, QString>{{4, "8-bit gray"}, {7, "8-bit palette"}, {14, "32-bit RGBA"}}.value(record.type);
        EditorHarness editor;
        editor.window->resize(900, 600);
        QVERIFY(editor.open(m_sample));
        editor.select(large);
        QVERIFY(!editor.preview().isNull());
        clusteredit::PicturePreview *preview = editor.previewWidget();
        QWidget *viewport = editor.window->findChild<QScrollArea *>("scrollArea_preview")->viewport();
        const QSize full(record.width, record.height);

        // Fit by default: a picture larger than the view is reduced until it fits, keeping its proportions.
        const QSize fitted = canvas(editor)->scaledSize();
        QVERIFY(button(editor, "button_zoomFit")->isChecked());
        QVERIFY2(fitted.width() < full.width() && fitted.height() <= viewport->height(),
                 qPrintable(QString("%1 x %2").arg(fitted.width()).arg(fitted.height())));
        QVERIFY(fitted.width() <= viewport->width());
        // Sizes are whole pixels, so the proportions can be slightly off: 800 x 480 is 1.667 and
        // 501 x 300 is 1.670, well within 0.02.
        QVERIFY(qAbs(double(fitted.width()) / fitted.height() - double(full.width()) / full.height()) < 0.02);
        QCOMPARE(info(editor), QString("%1 x %2, %3").arg(record.width).arg(record.height).arg(type));
        QCOMPARE(editor.label("label_previewZoom")->text(), QString("%1%").arg(qRound(preview->zoom() * 100)));

        button(editor, "button_zoom100")->click();
        QCOMPARE(canvas(editor)->scaledSize(), full);
        QVERIFY(!button(editor, "button_zoomFit")->isChecked());
        QCOMPARE(editor.label("label_previewZoom")->text(), QString("100%"));
        button(editor, "button_zoomIn")->click();
        // One step up from 100% is 150%. Multiplying a QSize rounds each side to whole pixels.
        QCOMPARE(canvas(editor)->scaledSize(), full * 1.5);
        // Ctrl+wheel and the keys, while the preview has focus.
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        // A wheel delta of 120 is one notch, which takes 1.5 to 2.0. The event goes to the
        // viewport, where a scroll area receives its wheel events, and sendEvent() returns after
        // it is handled.
        QCoreApplication::sendEvent(viewport, &wheel);
        QCOMPARE(preview->zoom(), 2.0);
        editor.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        editor.window->findChild<QScrollArea *>("scrollArea_preview")->setFocus();
        // From 2.0, two steps down pass 1.5 and reach 1.0.
        QTest::keyClick(editor.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(editor.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(preview->zoom(), 1.0);
        QTest::keyClick(editor.window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(preview->zoom(), 1.5);
        // The zoom stays when another picture is chosen.
        editor.select(small);
        QVERIFY(!editor.preview().isNull());
        QCOMPARE(preview->zoom(), 1.5);

        // The steps end at 1/8 and 32x.
        for (int i = 0; i < 20; ++i)
            button(editor, "button_zoomOut")->click();
        // Twenty clicks are more than the way down from 1.5 needs, so the surplus clicks also show
        // that the zoom stays at its limit.
        QCOMPARE(preview->zoom(), 1.0 / 8);
        for (int i = 0; i < 20; ++i)
            button(editor, "button_zoomIn")->click();
        QCOMPARE(preview->zoom(), 32.0);

        // Fit never enlarges a small picture, and follows the picture chosen next.
        button(editor, "button_zoomFit")->click();
        // The small picture is still selected here; were it enlarged to fill the view, the zoom
        // would be above 1.
        QCOMPARE(preview->zoom(), 1.0);
        editor.select(large);
        QVERIFY(!editor.preview().isNull());
        // Fit is still on for the newly selected picture, and the window has kept its size, so the
        // result equals the first fitted size.
        QCOMPARE(canvas(editor)->scaledSize(), fitted);
    }

    void checkerboardShowsBehindTransparentPixels()
    {
        int key = -1;
        int pixel = -1;
        for (const auto &[index, record] : m_content.pictures) {
            // The type is tested first, so pictures of other types are not decoded. When the loop
            // breaks, pixel and key belong to the same picture.
            pixel = record.type == 14 ? firstTransparent(m_content.pictures.picture(index)->getRgbaData()) : -1;
            if (pixel >= 0) {
                key = index;
                break;
            }
        }
        QVERIFY2(key >= 0, "the sample has no transparent 32-bit picture");
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const std::vector<uint8_t> &rgba = m_content.pictures.picture(key)->getRgbaData();
        // The first fully opaque pixel, or -1, in which case the comparison at an opaque point is
        // left out.
        const int opaque = [&] {
            for (size_t i = 3; i < rgba.size(); i += 4)
                if (rgba[i] == 255)
                    return int(i / 4);
            return -1;
        }();
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(key);
        QVERIFY(!editor.preview().isNull());
        // At 100% one picture pixel is one canvas pixel, which the coordinates below take for
        // granted.
        button(editor, "button_zoom100")->click();
        QCheckBox *checkerboard = checkBox(editor, "checkBox_checkerboard");
        QVERIFY(checkerboard->isChecked());

        const int margin = clusteredit::PictureCanvas::kMargin;
        // Turns the pixel's index into column and row and adds the canvas margin: in a picture 20
        // wide, pixel 45 is column 5, row 2.
        const QPoint clear(margin + pixel % record.width, margin + pixel / record.width);
        const QImage withBoard = canvas(editor)->grab().toImage();
        checkerboard->click();
        const QImage without = canvas(editor)->grab().toImage();
        QVERIFY(withBoard.pixelColor(clear) != without.pixelColor(clear));
        const QColor board = withBoard.pixelColor(clear);
        // Which of the two board colours lies there depends on the pixel's position, so either is
        // accepted.
        QVERIFY2(board == QColor(0xff, 0xff, 0xff) || board == QColor(0xcc, 0xcc, 0xcc), qPrintable(board.name()));
        if (opaque >= 0) {
            const QPoint solid(margin + opaque % record.width, margin + opaque / record.width);
            QCOMPARE(withBoard.pixelColor(solid), without.pixelColor(solid));
        }
        // The outline lies just outside the picture's extent, on both sides.
        const QColor outline = withBoard.pixelColor(margin - 1, margin - 1);
        // The picture covers margin to margin + width - 1, so margin + width is the first column
        // to its right, and the same holds downwards.
        QCOMPARE(withBoard.pixelColor(margin + record.width, margin + record.height), outline);
        // One pixel further out the colour already differs, which limits the outline to a
        // thickness of one pixel at this corner.
        QVERIFY(outline != withBoard.pixelColor(margin - 2, margin - 2));
        checkerboard->click();
        QCOMPARE(canvas(editor)->grab().toImage(), withBoard);
    }

    void showOriginalOfAReplacedPicture()
    {
        const int key = pictureBy(false);
        const int other = pictureBy(true);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const std::vector<uint8_t> original = m_content.pictures.picture(key)->getRgbaData();
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, key);
        // If shuffling left the pixels as they were, no later check could tell the replacement
        // from the original.
        QVERIFY(pixels != original);
        const QString bmp = path("new.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);

        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(key);
        QCheckBox *showOriginal = checkBox(editor, "checkBox_showOriginal");
        QVERIFY(!editor.preview().isNull());
        QVERIFY(!showOriginal->isEnabled());
        // The answer is queued before the click, because the click is what asks for a file.
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), pixels, record.width, record.height));
        QVERIFY(showOriginal->isEnabled());

        showOriginal->click();
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), original, record.width, record.height));
        QVERIFY2(info(editor).endsWith(", original"), qPrintable(info(editor)));
        // A picture that is not replaced has no original to show.
        editor.select(other);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), m_content.pictures.picture(other)->getRgbaData(),
                                     m_content.pictures.at(other).width, m_content.pictures.at(other).height));
        // The box is still checked from before, yet it is disabled and the picture's own pixels
        // are shown.
        QVERIFY(!showOriginal->isEnabled());
        editor.select(key);
        // Coming back to the replaced picture shows the original at once: the choice survived the
        // visit to the other picture.
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), original, record.width, record.height));
        showOriginal->click();
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), pixels, record.width, record.height));
        QVERIFY(!info(editor).endsWith(", original"));

        // Undone, the picture is the file's again: nothing to compare with.
        editor.action("actionUndo")->trigger();
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), original, record.width, record.height));
        QVERIFY(!showOriginal->isEnabled());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // Ctrl+S while the preview's decode is held on its worker: the window does not wait for the decode (the save
    // does, off the GUI thread), the save ends once the decode has, and the preview then shows the selected picture.
    void saveOutwaitsARunningDecodeWithoutBlockingTheWindow()
    {
        // Saving writes to the opened file, and the shared sample has to stay what m_content was
        // loaded from.
        const QString file = path("held.vbf");
        QVERIFY(QFile::copy(m_sample, file));
        WorkerGate gate;  // outlives the window, whose preview waits at it
        EditorHarness editor;
        QVERIFY(editor.open(file));
        // Must be set before the picture is selected, so that its decode goes through this runner.
        // The job runs on a pool thread and is held there until the gate opens.
        editor.previewWidget()->setDecodeRunner([&gate](std::function<void()> job) {
            QThreadPool::globalInstance()->start([&gate, job = std::move(job)] {
                gate.wait();
                job();
            });
        });
        const int key = pictureBy(true);
        editor.setSelectedPicture(key);
        // Makes sure that the decode is really under way before the save starts. From here until
        // gate.open(), nothing may wait for the preview, because its decode cannot finish.
        gate.awaitArrival();

        editor.action("actionSave")->trigger();  // returns while the decode is still held
        // If the save had waited for the decode on this thread, gate.open() below could not be
        // reached and the wait at the gate would have run out.
        QVERIFY(!gate.timedOut());
        QCOMPARE(editor.status(), QString("Saving..."));
        QVERIFY(!editor.action("actionClose")->isEnabled());
        gate.open();
        QVERIFY(editor.waitIdle());
        QVERIFY(!gate.timedOut());
        QCOMPARE(editor.status(), "Saved " + QDir::toNativeSeparators(file));
        QCOMPARE(editor.selectedPicture(), key);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), m_content.pictures.picture(key)->getRgbaData(),
                                     record.width, record.height));
    }
};

// Supplies main() with the application object and runs the private slots as tests. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainWindowPreviewTest)
#include "MainWindowPreviewTest.moc"
