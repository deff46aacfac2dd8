// Every edit of the document is one undo step: a table cell, a CSV import, a picture replacement, a revert and a
// folder import undo and redo through the Edit menu, the window shows exactly what it showed before, and the modified
// marker follows the undo history's clean state, also across a save.

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "EditorHarness.h"
#include "ExportPath.h"
#include "HeaderObjectsModel.h"
#include "ThemeFixture.h"

namespace {

// Enough pictures for the sample to hold the types the cases need; initTestCase checks this and
// fails the run if a smaller number leaves too few.
const int kPictures = 20;

// What the window shows of the document, which an undo must give back exactly.
struct Shown {
    std::vector<ImageSection::HeaderRecord> records;
    // Filled from row 0 upwards, so two lists of the same gray rows also compare equal as lists.
    QList<int> grayRows;
    QList<QImage> pictures;  // the preview of each watched row
    bool modified = false;

    // The modified marker counts as part of what is shown, so an undo that restores the data but
    // leaves the marker wrong still makes the comparison fail.
    bool operator==(const Shown &other) const
    {
        return fixture::sameRecords(records, other.records) && grayRows == other.grayRows &&
               pictures == other.pictures && modified == other.modified;
    }
};

// Takes the snapshot through the window's widgets instead of the document behind them. It moves
// the selection as it goes and leaves the last watched row selected, so a caller that needs
// another picture in the preview must select it again.
Shown shown(EditorHarness &editor, const QList<int> &watched)
{
    Shown result;
    result.records = qobject_cast<HeaderObjectsModel *>(editor.table()->model())->exportLines();
    for (int row = 0; row < editor.pictureRows(); ++row)
        if (editor.pictureBackground(row).style() != Qt::NoBrush)
            result.grayRows << row;
    for (int row : watched) {
        // The preview follows the selection, so each row has to be selected before its image is
        // read. Rows serve as picture keys throughout these tests.
        editor.select(row);
        result.pictures << editor.preview().toImage();
    }
    result.modified = editor.window->isWindowModified();
    return result;
}

}  // namespace

// The tests share one sample theme, written and loaded once in initTestCase, and each opens its
// own window. Expected names, sizes, pixels and header values come from the loaded content, so the
// sample file must stay as written: a test that saves works on a file from copyOfSample.
class MainWindowUndoTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;
    // The sample as loaded before any edit; the tests only read it, as the reference for what an
    // undo must bring back.
    fixture::ThemeContent m_content;
    std::vector<int> m_truecolour;  // pictures of type 14
    int m_gray = -1;                // the first picture of type 4

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // QFile::copy refuses to overwrite, so a file left under that name is removed first. A failed
    // copy gives an empty string.
    QString copyOfSample(const QString &name) const
    {
        const QString copy = path(name);
        QFile::remove(copy);
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    QString nameOf(int key) const { return QString::fromStdString(m_content.pictures.at(key).name); }

    // A BMP at `bmp` for picture `key` with its pixels moved around, or of one pixel more in width.
    QString bmpFor(int key, const QString &bmp, bool wider = false) const
    {
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        // Export paths can lie in subfolders, and writing a file does not create them.
        QDir().mkpath(QFileInfo(bmp).path());
        if (wider)
            fixture::writeBmp(bmp, record.width + 1u, record.height,
                              fixture::fewColourPixels(record.width + 1u, record.height, 7));
        else
            fixture::writeBmp(bmp, record.width, record.height, fixture::shuffledPixels(m_content.pictures, key));
        return bmp;
    }

    // Where an export of all pictures into `folder` puts picture `key`.
    QString exportFileOf(const QString &folder, int key) const
    {
        const std::filesystem::path file = Theme::exportRelativePath(m_content.pictures.at(key).name, key, ".bmp");
        // Going through UTF-16 keeps every character of the name, whatever narrow encoding the
        // platform uses for paths.
        return QDir(folder).filePath(QString::fromStdU16String(file.u16string()));
    }

    // Replaces a picture as a user would and returns when the task has ended, with the picture
    // still selected. The file answer is queued before the click because the click is what opens
    // the dialog.
    void replace(EditorHarness &editor, int key, const QString &bmp)
    {
        editor.select(key);
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.status(), QString("Done"));
    }

    static void undo(EditorHarness &editor) { editor.action("actionUndo")->trigger(); }
    static void redo(EditorHarness &editor) { editor.action("actionRedo")->trigger(); }

    // A gray row marks a picture that differs from the theme file, not one that was ever replaced:
    // a save clears it, and undoing past that save brings it back.
    static bool gray(EditorHarness &editor, int row) { return editor.pictureBackground(row).style() != Qt::NoBrush; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 4);
        m_content = fixture::load(m_sample);
        for (const auto &entry : m_content.pictures) {
            if (entry.second.type == 14)
                m_truecolour.push_back(entry.first);
            // The check for a negative value keeps the first match; later pictures of the type are
            // passed over.
            if (entry.second.type == 4 && m_gray < 0)
                m_gray = entry.first;
        }
        // The folder import case uses three truecolour pictures in different roles, namely
        // changed, unchanged and wrong size, and the type 4 picture as a second changed one.
        QVERIFY2(m_truecolour.size() >= 3 && m_gray >= 0, "the sample lacks the pictures the cases need");
        // The CSV case imports the first ten objects and expects the table to shrink, so there
        // must be an eleventh.
        QVERIFY(m_content.header.size() > 10);
    }

    // Each name runs the test once. A name added here needs its own branch in the test, since the
    // last branch takes whatever the others do not match and would treat it as a folder import.
    void everyEditUndoesAndRedoes_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"cell", "CSV import", "replace", "revert", "folder import"})
            QTest::newRow(kind) << QString(kind);
    }

    void everyEditUndoesAndRedoes()
    {
        QFETCH(QString, kind);
        const int key = m_truecolour[0];
        const QString theme = copyOfSample(QString(kind).replace(' ', '_') + ".vbf");
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        QCOMPARE(editor.action("actionUndo")->text(), QString("&Undo"));
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        // A revert needs something to revert, so the replacement is made before the first
        // snapshot. This is the only kind whose starting state is already modified, and undoing
        // the revert must lead back to the replaced picture.
        if (kind == "revert")
            replace(editor, key, bmpFor(key, path("revert.bmp")));
        // The folder import changes both of these pictures; the other kinds change the first one
        // or none.
        const QList<int> watched = {key, m_gray};
        const Shown before = shown(editor, watched);
        QCOMPARE(before.modified, kind == "revert");

        QString step;
        if (kind == "cell") {
            // Row and column count from 0 while the step text counts objects from 1: row 3 is
            // object 4, and column 2 is X.
            QVERIFY(editor.editCell(3, 2, "4242"));
            step = "Edit X of object 4";
        } else if (kind == "CSV import") {
            std::vector<ImageSection::HeaderRecord> records(m_content.header.begin(), m_content.header.begin() + 10);
            // The ten rows that stay get a new width too, so the import changes values as well as
            // the number of rows.
            for (auto &record : records)
                ++record.width;
            const QString csv = path("objects.csv");
            ImageSection::HeaderToCsv(records, fixture::toPath(csv));
            editor.dialogs.expectFile(csv);
            editor.dialogs.expectQuestion(QMessageBox::Yes);  // 10 rows replace the table
            editor.button("pushButton_importCSV")->click();
            // The rows past the tenth go, and their hidden Reserved bytes with them.
            QCOMPARE(editor.status(),
                     QString("Imported 10 objects from objects.csv (was %1); Reserved byte reset on %2 objects")
                         .arg(m_content.header.size())
                         .arg(m_content.header.size() - 10));
            step = "Import objects.csv";
        } else if (kind == "replace") {
            replace(editor, key, bmpFor(key, path("replace.bmp")));
            step = "Replace " + nameOf(key);
        } else if (kind == "revert") {
            editor.select(key);
            QVERIFY(editor.action("actionRevertPicture")->isEnabled());
            editor.action("actionRevertPicture")->trigger();
            QVERIFY(!editor.action("actionRevertPicture")->isEnabled());
            step = "Revert " + nameOf(key);
        } else {
            // Two pictures edited, one file as exported, one of the wrong size.
            const QString folder = path("edited");
            // Files left in the folder would be imported too and upset the expected counts.
            QDir(folder).removeRecursively();
            bmpFor(key, exportFileOf(folder, key));
            bmpFor(m_gray, exportFileOf(folder, m_gray));
            const Theme::PictureRecord &same = m_content.pictures.at(m_truecolour[1]);
            // bmpFor makes the folder for the other three files; this one is written directly.
            QDir().mkpath(QFileInfo(exportFileOf(folder, m_truecolour[1])).path());
            // The picture's own pixels at its own size, which the import must count as unchanged.
            // The 16 pictures without a file appear in none of the three counts.
            fixture::writeBmp(exportFileOf(folder, m_truecolour[1]), same.width, same.height,
                              m_content.pictures.picture(m_truecolour[1])->getRgbaData());
            bmpFor(m_truecolour[2], exportFileOf(folder, m_truecolour[2]), true);
            // The file of the wrong size could not be used: the other two go in because the user says so.
            editor.dialogs.expectFile(folder);
            editor.dialogs.expectQuestion(QMessageBox::Apply);
            editor.action("actionImportFolder")->trigger();
            QVERIFY(editor.waitIdle());
            QCOMPARE(editor.status(), QString("Replaced 2 pictures, 1 unchanged, 1 failed"));
            // The height fills both places of %4, since only the width differs: a picture of 32 x
            // 16 would be reported against a file of 33 x 16.
            QCOMPARE(editor.dialogs.messages,
                     QStringList{QString("1 file could not be used; apply the other 2?\n\nPicture %1 (%2): Replaced "
                                         "picture size mismatch (Picture: %3 x %4, file: %5 x %4)")
                                     .arg(m_truecolour[2])
                                     .arg(nameOf(m_truecolour[2]))
                                     .arg(m_content.pictures.at(m_truecolour[2]).width)
                                     .arg(m_content.pictures.at(m_truecolour[2]).height)
                                     .arg(m_content.pictures.at(m_truecolour[2]).width + 1)});
            QCOMPARE(editor.dialogs.questions, QStringList{"Apply|Cancel default Cancel"});
            step = "Import images from edited";
        }
        const Shown after = shown(editor, watched);
        QVERIFY(after.modified);
        // Without a visible difference, the comparisons after undo and redo would pass even if
        // neither did anything.
        QVERIFY(!(after == before));
        QCOMPARE(editor.action("actionUndo")->text(), "&Undo " + step);

        undo(editor);
        QVERIFY(shown(editor, watched) == before);
        QCOMPARE(editor.action("actionRedo")->text(), "&Redo " + step);
        QVERIFY(editor.action("actionRedo")->isEnabled());
        redo(editor);
        QVERIFY(shown(editor, watched) == after);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void replacementsUndoOneByOne()
    {
        const int key = m_truecolour[0];
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(key);
        const QImage original = editor.preview().toImage();
        QVERIFY(!editor.action("actionRevertPicture")->isEnabled());
        // The picture's context menu offers it too.
        QCOMPARE(editor.list()->contextMenuPolicy(), Qt::ActionsContextMenu);
        // Under this policy the list builds its context menu from its own actions, so holding the
        // action is enough for the menu to offer it.
        QVERIFY(editor.list()->actions().contains(editor.action("actionRevertPicture")));

        replace(editor, key, bmpFor(key, path("first.bmp")));
        const QImage first = editor.preview().toImage();
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        fixture::writeBmp(path("second.bmp"), record.width, record.height,
                          fixture::fewColourPixels(record.width, record.height, 200));
        replace(editor, key, path("second.bmp"));
        const QImage second = editor.preview().toImage();
        // Neighbouring states must look different, or an undo that did nothing would go unnoticed.
        QVERIFY(first != original && second != first);

        // Undoing the second replacement leaves the first: still gray, still revertible.
        undo(editor);
        QCOMPARE(editor.preview().toImage(), first);
        QVERIFY(gray(editor, key));
        QVERIFY(editor.action("actionRevertPicture")->isEnabled());
        undo(editor);
        QCOMPARE(editor.preview().toImage(), original);
        QVERIFY(!gray(editor, key));
        QVERIFY(!editor.action("actionRevertPicture")->isEnabled());
        // Both replacements are undone and nothing was saved in between, so the history is back at
        // its clean state.
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        redo(editor);
        redo(editor);
        QCOMPARE(editor.preview().toImage(), second);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void undoWaitsForTheRunningTask()
    {
        // A task reads the document: no undo step may change it meanwhile, neither from the menu nor by the keys.
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        QVERIFY(editor.editCell(0, 0, "4242"));
        QVERIFY(editor.action("actionUndo")->isEnabled());
        const QString folder = path("exported_during_undo");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        editor.dialogs.expectChoice("BMP");
        editor.dialogs.expectFile(folder);
        editor.button("pushButton_exportAll")->click();
        // Proves that the task is still running; otherwise the checks that follow would say
        // nothing about undo during a task.
        QVERIFY(!editor.action("actionClose")->isEnabled());  // the export runs
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        // Qt delivers a window's shortcuts only while that window is active, so it is activated
        // before the keys are sent.
        QApplication::setActiveWindow(editor.window.get());
        QTest::keyClick(editor.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.cell(0, 0), QString("4242"));
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.action("actionUndo")->isEnabled());
        QApplication::setActiveWindow(editor.window.get());
        // The same keys now do undo the edit, which shows that it was the running task that held
        // them back before.
        QTest::keyClick(editor.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.cell(0, 0), QString::number(m_content.header[0].width));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // The history has two steps, the replacement and then the cell edit, and the first save falls
    // after both. The test walks to either side of that point, saves again at the very start of
    // the history, and compares the file with the sample.
    void undoAcrossASave()
    {
        const int key = m_truecolour[0];
        const QString theme = copyOfSample("saved.vbf");
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        editor.select(key);
        const QImage original = editor.preview().toImage();
        replace(editor, key, bmpFor(key, path("saved.bmp")));
        const QImage replaced = editor.preview().toImage();
        QVERIFY(editor.editCell(1, 0, "777"));
        editor.action("actionSave")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(!gray(editor, key));

        // The marker returns when the history leaves the saved state, and goes when it comes back.
        undo(editor);
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.cell(1, 0), QString::number(m_content.header[1].width));
        redo(editor);
        QVERIFY(!editor.window->isWindowModified());

        // Undone behind the save, the picture differs from the file: gray again, and a save writes it.
        undo(editor);
        // Two undos from the saved state pass the cell edit and then the replacement, back to the
        // document as opened, while the file holds the replaced picture.
        undo(editor);
        editor.select(key);
        QCOMPARE(editor.preview().toImage(), original);
        QVERIFY(gray(editor, key));
        QVERIFY(editor.action("actionRevertPicture")->isEnabled());
        QVERIFY(editor.window->isWindowModified());
        redo(editor);
        QCOMPARE(editor.preview().toImage(), replaced);
        // The picture matches the file again, so its row is no longer gray although the cell edit
        // is still undone and the document as a whole still differs from the file.
        QVERIFY(!gray(editor, key));
        undo(editor);
        editor.action("actionSave")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(!editor.window->isWindowModified());
        const fixture::ThemeContent saved = fixture::load(theme);
        // The second save must write the original pixels over the replacement that the first one
        // stored.
        QVERIFY(saved.pictures.picture(key)->getRgbaData() == m_content.pictures.picture(key)->getRgbaData());
        QVERIFY(fixture::sameRecords(saved.header, m_content.header));
        // A save moves the clean state but keeps the steps, so the undone edits can still be
        // redone.
        QVERIFY(editor.action("actionRedo")->isEnabled());

        // Closing and opening start a new history.
        editor.action("actionClose")->trigger();
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        QVERIFY(!editor.action("actionRedo")->isEnabled());
        QCOMPARE(editor.action("actionUndo")->text(), QString("&Undo"));
        QVERIFY(editor.open(theme));
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        QVERIFY(editor.editCell(0, 0, "5"));
        // The cell edit is unsaved, so opening another theme asks first; the answer must be queued
        // before the open.
        editor.dialogs.expectQuestion(QMessageBox::Discard);
        QVERIFY(editor.open(m_sample));
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(MainWindowUndoTest)
#include "MainWindowUndoTest.moc"
