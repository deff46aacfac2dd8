// Compare with...: a sample theme against a copy edited through the command-line tool. The window's marks (the
// picture table's Changed column, the objects table's highlighted cells, the status summary) must be what the theme
// core's comparison reports for the same two files; Only changed, the preview's other and difference views, Clear,
// and the removal of the marks on an edit and on close.

#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>
#include <set>
#include <utility>

#include "DiffSummary.h"
#include "EditorHarness.h"
#include "LimitedChild.h"
#include "PictureTableModel.h"
#include "TestFiles.h"
#include "ThemeDiff.h"
#include "ThemeFixture.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

using clusteredit::PictureTableModel;

namespace {

// Builds a sample theme and an edited copy once, then opens the sample in a fresh window for each
// test and starts comparisons through the menu action. What the window shows is checked against a
// difference computed directly from the same two files, so the expected marks are not written out
// by hand. The files, the replaced picture's pixels and that difference are filled in by
// initTestCase, which QtTest runs first; the tests only read them. A dialog's answer is queued
// before the action that opens the dialog.
const int kPictures = 300;
const int kEditedRow = 3;  // counted from 0
const int kColumnX = 2;
// Has to differ from the X the sample has in that row; otherwise the import changes nothing and
// initTestCase stops at its count of one changed object field.
const uint32_t kNewX = 4321;

// Runs the tool with `arguments`; its exit status.
int runTool(const QStringList &arguments) { return fixture::runProgram(CLUSTERTOOL_PROGRAM, arguments); }

// The CSV text with column `column` of data row `row` set to `value`.
QString withCell(const QString &csv, int row, int column, uint32_t value)
{
    // A plain split without CSV quoting, so the result is right only while no cell before the
    // wanted column holds a comma. Row and column must exist. With row 3 and column 2, the third
    // cell of lines[4] is replaced.
    QStringList lines = csv.split('\n');
    QStringList cells = lines[row + 1].split(',');  // after the title line
    cells[column] = QString::number(value);
    lines[row + 1] = cells.join(',');
    return lines.join('\n');
}

}  // namespace

class MainWindowCompareTest : public QObject {
    Q_OBJECT

private:
    // Holds every file the tests write and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
    QString m_sample;
    QString m_edited;
    // Index of the picture that differs between the two files, as counted in the sample.
    int m_replaced = 0;
    // Four bytes per pixel, in the order getRgbaData gives, so the two can be compared byte by
    // byte.
    std::vector<uint8_t> m_replacedPixels;
    // The expected result, with the sample as side A and the edited copy as the other side, the
    // same way round as in the window.
    Theme::ThemeDiff m_diff;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QCheckBox *box(EditorHarness &editor, const char *name) const
    {
        // Gives null when no check box has that object name; the callers use the result without a
        // check, so a box renamed in the form must be renamed here too.
        return editor.window->findChild<QCheckBox *>(name);
    }

    void compare(EditorHarness &editor, const QString &other)
    {
        // The answer must be waiting before the trigger, because the action opens the file dialog
        // itself. A failed check in this helper returns only from the helper, and the calling test
        // runs on.
        editor.dialogs.expectFile(other);
        editor.action("actionCompareWith")->trigger();
        QVERIFY(editor.waitIdle());
    }

    // The pictures the Changed column marks, and the objects table's highlighted cells with their tooltips.
    static std::set<int> markedPictures(EditorHarness &editor)
    {
        std::set<int> marked;
        // Goes by picture index rather than by list row, so sorting does not matter. An invalid
        // index yields empty text and counts as unmarked, which lets this run after the document
        // is closed as well.
        for (int key = 0; key < kPictures; ++key)
            if (!editor.pictureCell(key, PictureTableModel::Changed).data().toString().isEmpty())
                marked.insert(key);
        return marked;
    }
    static std::map<std::pair<int, int>, QString> markedCells(EditorHarness &editor)
    {
        std::map<std::pair<int, int>, QString> marked;
        QAbstractItemModel *objects = editor.table()->model();
        for (int row = 0; row < objects->rowCount(); ++row)
            for (int column = 0; column < objects->columnCount(); ++column) {
                const QModelIndex cell = objects->index(row, column);
                // Any background at all counts as a mark, so a model that coloured cells for
                // another reason would break these tests.
                if (cell.data(Qt::BackgroundRole).isValid())
                    marked[{row, column}] = cell.data(Qt::ToolTipRole).toString();
            }
        return marked;
    }

    void expectNoMarks(EditorHarness &editor)
    {
        // The hidden column and the empty data are checked separately: hiding the column alone
        // would leave old marks in the model, ready to show up again at the next comparison.
        QVERIFY(editor.list()->isColumnHidden(PictureTableModel::Changed));
        QVERIFY(markedPictures(editor).empty());
        QVERIFY(markedCells(editor).empty());
        QVERIFY(!box(editor, "checkBox_onlyChanged")->isVisible());
        QVERIFY(!box(editor, "checkBox_showOther")->isVisible());
        QVERIFY(!editor.action("actionCompareClear")->isEnabled());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = path("theme.vbf");
        QCOMPARE(runTool({"sample", "--pictures", QString::number(kPictures), m_sample}), 0);
        const fixture::ThemeContent content = fixture::load(m_sample);
        // Type 14 keeps a BMP's pixels unchanged, which the exact pixel comparisons below depend
        // on. A negative result means the sample has no such picture.
        m_replaced = fixture::firstOfType(content, 14);
        QVERIFY(m_replaced >= 0);
        const Theme::PictureRecord &record = content.pictures.at(m_replaced);
        m_replacedPixels = fixture::shuffledPixels(content.pictures, m_replaced);
        fixture::writeBmp(path("new.bmp"), record.width, record.height, m_replacedPixels);
        QCOMPARE(
            runTool({"replace", m_sample, path("replaced.vbf"), "#" + QString::number(m_replaced), path("new.bmp")}),
            0);
        // Exported from the file that already has the new picture, and imported into that same
        // file below, so the final copy carries both the picture change and the object change.
        QCOMPARE(runTool({"objects-export", path("replaced.vbf"), path("objects.csv")}), 0);
        const QString csv = QString::fromStdString(testsupport::readText(fixture::toPath(path("objects.csv"))));
        testsupport::writeText(fixture::toPath(path("edited.csv")),
                               withCell(csv, kEditedRow, kColumnX, kNewX).toStdString());
        m_edited = path("edited.vbf");
        QCOMPARE(runTool({"objects-import", path("replaced.vbf"), path("edited.csv"), m_edited}), 0);
        m_diff = fixture::compareFiles(m_sample, m_edited);
        // Exactly one changed field proves that the CSV round trip altered nothing but the edited
        // cell; later tests take the front element on the strength of this.
        QCOMPARE(m_diff.objects.changed.size(), size_t(1));
        QVERIFY(!m_diff.pictures.changed.empty());
    }

    void marksAreWhatTheCoreReports()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        expectNoMarks(editor);
        compare(editor, m_edited);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        QCOMPARE(editor.status(), "Compared with edited.vbf: " + QString::fromStdString(Theme::diffSummary(m_diff)));

        // A set, so the order in which the core lists the changes does not matter.
        std::set<int> changed;
        for (const Theme::PictureChange &change : m_diff.pictures.changed)
            changed.insert(change.index);
        QCOMPARE(markedPictures(editor), changed);
        QVERIFY(!editor.list()->isColumnHidden(PictureTableModel::Changed));
        const QModelIndex mark = editor.pictureCell(m_replaced, PictureTableModel::Changed);
        QCOMPARE(mark.data().toString(), QString("changed"));
        // The search result is used without a check against end(): the two comparisons above have
        // already shown that this picture is marked and that the marked pictures are those in the
        // list.
        const Theme::PictureChange &replaced =
            *std::find_if(m_diff.pictures.changed.begin(), m_diff.pictures.changed.end(),
                          [this](const Theme::PictureChange &change) { return change.index == m_replaced; });
        // One side is widened to 64 bits before multiplying, so the total cannot overflow 32 bits.
        // For a 20 by 20 picture the text would end in "of 400 differ".
        QCOMPARE(mark.data(Qt::ToolTipRole).toString(), QString("Pixels: %1 of %2 differ")
                                                            .arg(*replaced.pixelsDiffering)
                                                            .arg(uint64_t(replaced.widthA) * replaced.heightA));

        const Theme::ObjectFieldDiff &field = m_diff.objects.changed.front();
        QCOMPARE(field.row, kEditedRow);
        QCOMPARE(field.column, kColumnX);
        // The tooltip gives the other file's value, not this one's: the only entry is {3, 2} with
        // "In edited.vbf: 4321".
        const std::map<std::pair<int, int>, QString> cells{
            {{field.row, field.column}, QString("In edited.vbf: %1").arg(kNewX)}};
        QCOMPARE(markedCells(editor), cells);

        // Only changed keeps the marked rows, whatever the name filter leaves of them.
        QCheckBox *onlyChanged = box(editor, "checkBox_onlyChanged");
        QVERIFY(onlyChanged->isVisible() && onlyChanged->isEnabled());
        onlyChanged->setChecked(true);
        QCOMPARE(editor.pictureRows(), int(changed.size()));
        QVERIFY(editor.pictureCell(m_replaced, PictureTableModel::Name).isValid());
        editor.search()->setText("no such picture");
        QCOMPARE(editor.pictureRows(), 0);
        editor.search()->clear();
        onlyChanged->setChecked(false);
        QCOMPARE(editor.pictureRows(), kPictures);

        // Clear removes every mark and the filter with them.
        onlyChanged->setChecked(true);
        QVERIFY(editor.action("actionCompareClear")->isEnabled());
        editor.action("actionCompareClear")->trigger();
        expectNoMarks(editor);
        // The box was still checked when Clear ran. A filter left on with no marks to match would
        // show no rows instead of all 300.
        QCOMPARE(editor.pictureRows(), kPictures);
        QCOMPARE(editor.status(), QString("Comparison cleared"));
    }

    void previewShowsTheOtherPictureAndTheDifference()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        compare(editor, m_edited);
        editor.select(m_replaced);
        const fixture::ThemeContent content = fixture::load(m_sample);
        const Theme::PictureRecord &record = content.pictures.at(m_replaced);
        const std::vector<uint8_t> own = content.pictures.picture(m_replaced)->getRgbaData();
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), own, record.width, record.height));

        QCheckBox *showOther = box(editor, "checkBox_showOther");
        QVERIFY(showOther->isVisible());
        showOther->setChecked(true);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), m_replacedPixels, record.width, record.height));

        // The difference view marks exactly the differing pixels in one colour.
        QCheckBox *difference = box(editor, "checkBox_difference");
        difference->setChecked(true);
        // The two views exclude each other, so choosing the difference unchecks the other picture.
        QVERIFY(!showOther->isChecked());
        // A fixed format makes pixel() return values that compare directly with the opaque qRgb
        // colour below.
        const QImage shown = editor.preview().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(int(record.width), int(record.height)));
        const QRgb marked = qRgb(235, 0, 140);
        uint64_t markedPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // Byte offset of the pixel in the row-by-row RGBA data: in a picture 10 wide, x 2
                // and y 1 give (10 + 2) * 4 = 48, so bytes 48 to 51. A difference in alpha alone
                // counts too.
                const size_t at = (size_t(y) * record.width + size_t(x)) * 4;
                const bool differs = !std::equal(own.begin() + long(at), own.begin() + long(at + 4),
                                                 m_replacedPixels.begin() + long(at));
                // Checks both directions: a differing pixel must have the marking colour, and an
                // equal pixel must not.
                QCOMPARE(shown.pixel(x, y) == marked, differs);
                markedPixels += differs ? 1 : 0;
            }
        // Without this, two identical pictures would pass the loop with nothing marked.
        QVERIFY(markedPixels > 0);

        difference->setChecked(false);
        // Unchecking the difference leads back to this theme's picture, not to the other one that
        // was shown before it.
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), own, record.width, record.height));
        // Clear takes the views away and shows this theme's picture again.
        showOther->setChecked(true);
        editor.action("actionCompareClear")->trigger();
        QVERIFY(!showOther->isVisible() && !showOther->isChecked());
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), own, record.width, record.height));
    }

    void anEditAndCloseRemoveTheMarks()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        compare(editor, m_edited);
        QVERIFY(!markedCells(editor).empty());
        QVERIFY(editor.editCell(0, 0, "7"));
        expectNoMarks(editor);
        QCOMPARE(editor.status(), QString("Comparison cleared: the document changed"));

        // With unsaved edits the comparison is of the file as saved, and the status says so; an undo clears it.
        compare(editor, m_edited);
        QCOMPARE(editor.status(), "Compared the saved theme.vbf (without the unsaved edits) with edited.vbf: " +
                                      QString::fromStdString(Theme::diffSummary(m_diff)));
        QVERIFY(!markedPictures(editor).empty());
        // The undo brings back the saved contents, yet it still counts as a change of the document
        // and ends the comparison.
        editor.action("actionUndo")->trigger();
        expectNoMarks(editor);

        compare(editor, m_edited);
        QVERIFY(!markedPictures(editor).empty());
        editor.action("actionClose")->trigger();
        // The undo left nothing unsaved, so closing needs no question; one would appear among the
        // unexpected dialogs checked at the end.
        QVERIFY(!editor.action("actionClose")->isEnabled());
        expectNoMarks(editor);
        QVERIFY(!editor.action("actionCompareWith")->isEnabled());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // A descriptor that disagrees with its picture in the other file only marks the picture as changed, and its
    // tooltip says what the descriptors say and what the archive holds.
    void descriptorProblemsAreMarked()
    {
        const QString lying = path("lying.vbf");
        const int index = m_replaced;
        {
            // Only the descriptor is altered, in memory, and the result is saved under a new name:
            // the archive keeps the true size, and the sample stays intact for the other tests.
            VbfFile vbf;
            vbf.OpenFile(fixture::toPath(m_sample));
            ImageSection section = Theme::readImageSection(vbf);
            section.imageSections.at(size_t(index)).width = 9999;
            section.imageSections.at(size_t(index)).height = 1;
            // The section is a separate object, so the new sizes reach the saved file only after
            // it is put back.
            Theme::replaceImageSection(vbf, section);
            vbf.SaveToFile(fixture::toPath(lying));
        }
        const fixture::ThemeContent content = fixture::load(m_sample);
        const Theme::PictureRecord &record = content.pictures.at(index);
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        compare(editor, lying);
        QCOMPARE(markedPictures(editor), std::set<int>{index});
        const QString size = QString("%1 x %2").arg(record.width).arg(record.height);
        // One arg() fills both places of %1, since the true size appears as the old descriptor and
        // again as what the archive holds.
        QCOMPARE(editor.pictureCell(index, PictureTableModel::Changed).data(Qt::ToolTipRole).toString(),
                 QString("Descriptor: %1 type 14 -> 9999 x 1 type 14\n"
                         "Descriptor problem in lying.vbf: descriptor says 9999 x 1 type 14, archive holds %1 type 14")
                     .arg(size));
        // The same picture is counted twice, once as changed and once as a descriptor problem.
        // Only the end is compared because the status starts with the file name.
        QVERIFY(editor.status().endsWith("1 picture changed, 1 descriptor problem, 0 objects changed, header same"));
    }

    // Whatever keeps the other file from being compared, the box names it, and the document stays unmarked. A pipe
    // is not waited on and a big file that is no theme is not read whole.
    void anUnreadableOtherFileKeepsTheDocumentUnmarked()
    {
        // Must live until the end of the test: opening a pipe that has no writer can block
        // forever, and then no check below would be reached.
        const testsupport::Watchdog watchdog(60);
        const QString broken = path("broken.vbf");
        testsupport::writeText(fixture::toPath(broken), "not a theme");
        const QString pipe = path("pipe.vbf");
        testsupport::makePipe(fixture::toPath(pipe));
        const QString zeros = path("zeros.vbf");
        // Sparse, so its 1 GiB takes up hardly any disk space. The expected message shows that the
        // search for a header ends after the first 4194304 bytes, which is 4 MiB.
        testsupport::writeSparseFile(fixture::toPath(zeros), {}, 1ull << 30);
        const QString brokenPicture = path("broken-picture.vbf");
        QVERIFY(QFile::copy(m_sample, brokenPicture));
        // Damages a copy, since the other tests still need the sample whole.
        fixture::breakPicture(brokenPicture, 2, "broken.eif");
        const struct {
            QString file;
            QString message;  // how the box's text begins
        } cases[] = {
            {broken, "broken.vbf: Parse VBF file error. ASCII header doesn't contain CRC32 checksum"},
            {pipe, "pipe.vbf: Open VBF file error. '" + pipe + "' is not a regular file"},
            {zeros, "zeros.vbf: Parse VBF file error. There is no VBF header in the first 4194304 bytes"},
            {brokenPicture, "broken-picture.vbf: Picture 2 (broken.eif): "},
        };
        // One window serves all the cases, so each failure must also leave it able to start the
        // next comparison.
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        for (const auto &c : cases) {
            editor.dialogs.expectFile(c.file);
            // Both answers are queued before the trigger, in the order the dialogs appear: the
            // file choice, then the error box.
            editor.dialogs.expectMessage();
            editor.action("actionCompareWith")->trigger();
            QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
            QVERIFY(editor.waitIdle());
            // Only the beginning is compared, as the damaged picture's entry leaves the decoder's
            // own reason open; on failure the whole text is printed.
            QVERIFY2(editor.dialogs.messages.last().startsWith(c.message), qPrintable(editor.dialogs.messages.last()));
            QCOMPARE(editor.status(), QString("Compare failed"));
            expectNoMarks(editor);
        }
        // The messages add up over the loop, so this proves one box per case and no second one for
        // the same failure.
        QCOMPARE(editor.dialogs.messages.size(), int(std::size(cases)));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(MainWindowCompareTest)
#include "MainWindowCompareTest.moc"
