// Picture export, replacement, pack and save, driven through the real buttons, actions and dialogs;
// the files written are read back through the libraries.

#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

#include "EditorHarness.h"
#include "EifConverter.h"
#include "ExportPath.h"
#include "HeaderObjectsModel.h"
#include "TestFiles.h"
#include "ThemeFixture.h"

namespace {

// The export tests derive their file counts and progress texts from this number, so they follow
// when it changes. It must stay large enough for the sample to hold a shared palette group and
// pictures of types 4, 7 and 14, which the tests look up.
const int kPictures = 30;

// Builds the texts of one complete run in order, counting from 1: progress(2) gives "Processing 1
// of 2" and "Processing 2 of 2". Comparing the whole list catches a step that is missing, repeated
// or out of order.
QStringList progress(int total)
{
    QStringList texts;
    for (int i = 1; i <= total; ++i)
        texts << QString("Processing %1 of %2").arg(i).arg(total);
    return texts;
}

// Loads the BMP into a new picture of the given type and returns that picture's pixels. The type
// has to match the picture under test, so that both sides of a comparison have gone through the
// same kind of picture.
std::vector<uint8_t> rgbaOfBmp(const QString &path, int type)
{
    auto picture = EIF::EifConverter::makeEif(type);
    picture->loadBmp(fixture::toPath(path));
    return picture->getRgbaData();
}

// Goes through UTF-16 because a narrow string from std::filesystem::path depends on the platform's
// encoding and could spoil names outside ASCII.
QString pathString(const std::filesystem::path &path) { return QString::fromStdU16String(path.u16string()); }

}  // namespace

// The sample theme is written and loaded once, and its loaded content serves as the expected state
// for the tests. A test that saves works on its own copy of the file; one that only looks or
// exports may open the sample itself. Answers to dialogs are queued before the click or action
// that opens them, and waitIdle() stands between starting a task and checking its result.
class MainWindowEditTest : public QObject {
    Q_OBJECT

private:
    // Holds the themes, BMPs and export folders the tests create; QTemporaryDir deletes the
    // directory together with this object.
    QTemporaryDir m_dir;
    // Must stay as written by initTestCase(), because m_content describes exactly this file.
    QString m_sample;
    // Loaded from m_sample before the first test and then only read; saved themes are compared
    // with it.
    fixture::ThemeContent m_content;
    // The first 16-bit picture that shares its palette with others, and its whole group.
    int m_grouped = -1;
    // Includes m_grouped itself as its first element, so loops over the other members have to skip
    // it.
    std::vector<int> m_group;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // QFile::copy does not overwrite an existing file, so an earlier copy is removed first. An
    // empty string means that the copy failed.
    QString copyOfSample(const QString &name) const
    {
        const QString copy = path(name);
        QFile::remove(copy);
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    // Tests pick a picture by its type instead of a fixed key, so they do not depend on where the
    // sample places it.
    int firstOfType(uint8_t type) const { return fixture::firstOfType(m_content, type); }

    // Replaces picture `key` through the button and its dialog with `bmp`; waits for the task.
    void replace(EditorHarness &editor, int key, const QString &bmp)
    {
        // The selection decides which picture is replaced, and the file answer must be waiting
        // before the click, since the click opens the dialog.
        editor.select(key);
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        // Checked before waitIdle(), while the task is still under way; afterwards the status
        // already shows the outcome, such as "Done" or "Replace error".
        QCOMPARE(editor.status(), QString("Replacing picture..."));
        QCOMPARE(editor.dialogs.fileDialogs.last(), QString("Replace picture | Images (*.bmp *.png)"));
        // A failing check here returns from this helper only. The test is marked as failed, but
        // the caller's next lines still run.
        QVERIFY(editor.waitIdle());
    }

private slots:
    // QtTest runs this before the test functions and skips them if it fails, so they can rely on
    // m_content, m_grouped and m_group being set.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 6);
        m_content = fixture::load(m_sample);
        // Collects picture keys by palette CRC. Pictures whose CRC is 0 are left out, so they do
        // not form a group among themselves.
        std::map<uint16_t, std::vector<int>> groups;
        for (const auto &entry : m_content.pictures)
            if (entry.second.paletteCrc != 0)
                groups[entry.second.paletteCrc].push_back(entry.first);
        for (const auto &group : groups) {
            // Of the groups with at least two pictures, the one with the lowest first key wins.
            // With groups {5, 9}, {3, 12} and {1}, the last is too small and 3 is below 5, so
            // m_grouped becomes 3 and m_group {3, 12}. The test for a negative m_grouped lets the
            // first suitable group in.
            if (group.second.size() >= 2 && (m_grouped < 0 || group.second.front() < m_grouped)) {
                m_grouped = group.second.front();
                m_group = group.second;
            }
        }
        QVERIFY2(m_grouped >= 0, "the sample theme has no palette group of two or more pictures");
    }

    void exportAllWritesEveryPictureInsideTheFolder()
    {
        const QString theme = copyOfSample("hostile.vbf");
        // One name climbs two folders up, the other is an absolute path; joined to the export
        // folder without care, either could leave it.
        const std::map<int, std::string> hostile = {{0, "../../x_outside.eif"}, {1, "/abs/y_outside.eif"}};
        fixture::renameMembers(theme, hostile);
        // Loaded after the renaming, so the records carry the new names from which the expected
        // export paths are built.
        const fixture::ThemeContent content = fixture::load(theme);
        // Files left in the folder would spoil the count of exported files below.
        QDir(path("deep/out")).removeRecursively();
        QVERIFY(QDir().mkpath(path("deep/out")));
        // The folder lies two levels below the temporary directory, so "../../x_outside" would
        // land inside that directory, where the test can look for it.
        const QString folder = path("deep/out");

        EditorHarness editor;
        QVERIFY(editor.open(theme));
        editor.select(0);
        // Cleared so that the comparison below sees the export's progress texts alone.
        editor.progressTexts.clear();
        // The click asks for the format first and for the folder second; the answers are queued in
        // that order.
        editor.dialogs.expectChoice("BMP");
        editor.dialogs.expectFile(folder);
        editor.button("pushButton_exportAll")->click();
        // A row picked while the task runs is previewed once it has ended.
        const int picked = kPictures - 1;
        editor.setSelectedPicture(picked);
        QVERIFY(editor.waitIdle());
        const Theme::PictureRecord &shown = content.pictures.at(picked);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), content.pictures.picture(picked)->getRgbaData(),
                                     shown.width, shown.height));
        QCOMPARE(editor.label("label_Width")->text(), QString("Width: %1").arg(shown.width));
        QCOMPARE(editor.progressTexts, progress(kPictures));
        QCOMPARE(editor.status(),
                 QString("Exported %1 pictures to %2").arg(kPictures).arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(editor.dialogs.fileDialogs.last().section(" | ", 0, 0), QString("Export all images"));
        QCOMPARE(editor.dialogs.choices, QStringList{"Export all images as: BMP|Cancel|PNG default BMP"});
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        int files = 0;
        // Searches subfolders too, because a member name can contain folders, as
        // "/abs/y_outside.eif" does.
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        // The right count, together with the check of each expected path below, means that the
        // folder holds no additional file.
        QCOMPARE(files, kPictures);
        for (const auto &entry : content.pictures) {
            // The expected path comes from exportRelativePath(), so this loop alone does not show
            // where the two hostile names belong. The literal paths after it do.
            const QString file =
                folder + "/" + pathString(Theme::exportRelativePath(entry.second.name, entry.first, ".bmp"));
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QVERIFY2(rgbaOfBmp(file, entry.second.type) == content.pictures.picture(entry.first)->getRgbaData(),
                     qPrintable(file));
        }
        // The leading "../../" and "/" are dropped and the extension is changed, while the rest of
        // the path stays: "/abs/y_outside.eif" becomes abs/y_outside.bmp below the chosen folder.
        QVERIFY(QFile::exists(folder + "/x_outside.bmp"));
        QVERIFY(QFile::exists(folder + "/abs/y_outside.bmp"));
        // From deep/out, two steps up lead to the temporary directory and one step up leads to
        // deep; neither may have received the file.
        QVERIFY(!QFile::exists(path("x_outside.bmp")));
        QVERIFY(!QFile::exists(path("deep/x_outside.bmp")));
        QVERIFY(!QFile::exists("/abs/y_outside.bmp"));
    }

    void exportAllGoesOnAfterAFailure()
    {
        // Picture 1 needs a folder where picture 0's file stands: it fails, every other picture is written.
        const QString theme = copyOfSample("clash.vbf");
        fixture::renameMembers(theme, {{0, "clash.eif"}, {1, "clash.bmp/inner.eif"}});
        const fixture::ThemeContent content = fixture::load(theme);
        QDir(path("clash")).removeRecursively();
        QVERIFY(QDir().mkpath(path("clash")));
        const QString folder = path("clash");

        EditorHarness editor;
        QVERIFY(editor.open(theme));
        editor.progressTexts.clear();
        editor.dialogs.expectChoice("BMP");
        editor.dialogs.expectFile(folder);
        // Unlike a full success, this export ends with a message box, so one more answer is queued
        // after the format and the folder.
        editor.dialogs.expectMessage();
        editor.button("pushButton_exportAll")->click();
        QVERIFY(editor.waitIdle());
        // Every picture was tried; the box lists the one that failed, the status counts the others.
        QCOMPARE(editor.dialogs.messages.size(), 1);
        const QStringList box = editor.dialogs.messages[0].split('\n');
        // A single failure gives three lines: the summary, a second line that is not compared, and
        // the failed picture. Only the start of the third is checked, up to the colon before the
        // reason.
        QCOMPARE(box.size(), 3);
        QCOMPARE(box[0], QString("Could not export 1 of %1 pictures:").arg(kPictures));
        QVERIFY2(box[2].startsWith("Picture 1 (clash.bmp/inner.eif): "), qPrintable(box[2]));
        QCOMPARE(editor.dialogs.titles, QStringList{"Velquor IPC Editor"});
        QCOMPARE(editor.status(),
                 QString("Exported %1 pictures to %2").arg(kPictures - 1).arg(QDir::toNativeSeparators(folder)));
        // Progress counts the pictures tried, not those written: it runs to 30 of 30 although the
        // status reports 29.
        QCOMPARE(editor.progressTexts, progress(kPictures));
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        int files = 0;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        QCOMPARE(files, kPictures - 1);
        for (const auto &entry : content.pictures) {
            // Picture 1 is the one that failed, so it has no file to read back.
            if (entry.first == 1)
                continue;
            const QString file =
                folder + "/" + pathString(Theme::exportRelativePath(entry.second.name, entry.first, ".bmp"));
            QVERIFY2(rgbaOfBmp(file, entry.second.type) == content.pictures.picture(entry.first)->getRgbaData(),
                     qPrintable(file));
        }
    }

    void exportOnePicture()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        // Nothing selected: an information box, no file dialog.
        editor.dialogs.expectMessage();
        editor.button("pushButton_exportImage")->click();
        QCOMPARE(editor.dialogs.messages, QStringList{"Select any picture"});
        QCOMPARE(editor.dialogs.icons, QList<int>{int(QMessageBox::Information)});
        QCOMPARE(editor.dialogs.titles, QStringList{"Velquor IPC Editor"});

        const int key = firstOfType(7);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        editor.select(key);
        const QString file = path("one.bmp");
        QString proposed;
        // The second argument receives the name the dialog offered, while the first is the answer
        // given to it.
        editor.dialogs.expectFile(file, &proposed);
        editor.button("pushButton_exportImage")->click();
        // Only the last part of the export path is offered; folders in the member name matter to
        // the export of all pictures, not here.
        QCOMPARE(proposed, pathString(Theme::exportRelativePath(record.name, key, ".bmp").filename()));
        QCOMPARE(editor.dialogs.fileDialogs.last(), QString("Export images | BMP image (*.bmp);;PNG image (*.png)"));
        QVERIFY(rgbaOfBmp(file, 7) == m_content.pictures.picture(record.index)->getRgbaData());
        QCOMPARE(editor.status(), "Exported picture to " + QDir::toNativeSeparators(file));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        // The one message is the box from the click without a selection; the successful export
        // added none.
        QCOMPARE(editor.dialogs.messages.size(), 1);
    }

    void replaceWithSameSizeBmp()
    {
        const QString theme = copyOfSample("replace.vbf");
        // Kept to show further down that a replacement changes the open document only and leaves
        // the file alone until a save.
        const std::vector<uint8_t> before = testsupport::readFile(fixture::toPath(theme));
        const int key = firstOfType(14);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, record.index);
        // Shuffling can leave a picture as it was, for instance if it has a single colour. The
        // later checks would then pass even if nothing had been replaced.
        QVERIFY(pixels != m_content.pictures.picture(record.index)->getRgbaData());
        const QString bmp = path("same.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);

        EditorHarness editor;
        QVERIFY(editor.open(theme));
        replace(editor, key, bmp);
        QCOMPARE(editor.status(), QString("Done"));
        // Gray marks a picture with an unsaved replacement; the next row is checked too, so that
        // marking the whole list would not pass.
        QCOMPARE(editor.pictureBackground(key), QBrush(Qt::gray));
        QCOMPARE(editor.pictureBackground(key + 1).style(), Qt::NoBrush);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), pixels, record.width, record.height));
        QVERIFY(editor.window->isWindowModified());
        QVERIFY(testsupport::readFile(fixture::toPath(theme)) == before);

        // Exported before saving: the new content.
        const QString exported = path("replaced.bmp");
        editor.dialogs.expectFile(exported);
        editor.button("pushButton_exportImage")->click();
        QVERIFY(rgbaOfBmp(exported, 14) == pixels);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void replaceWithOtherSizeIsRefused()
    {
        const int key = firstOfType(4);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const QString bmp = path("wider.bmp");
        // Only the width differs, and by one pixel, the smallest mismatch. For a picture of 40 x
        // 20 the message must read "Picture: 40 x 20, file: 41 x 20".
        fixture::writeBmp(bmp, record.width + 1u, record.height,
                          fixture::fewColourPixels(record.width + 1u, record.height, 9));

        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(key);
        // Taken before the attempt, so that the preview can be compared with it after the refusal.
        const QImage shown = editor.preview().toImage();
        editor.dialogs.expectFile(bmp);
        editor.dialogs.expectMessage();
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        // The core's message, then the two sizes.
        QCOMPARE(editor.dialogs.messages,
                 QStringList{QString("Replaced picture size mismatch\nPicture: %1 x %2, file: %3 x %2")
                                 .arg(record.width)
                                 .arg(record.height)
                                 .arg(record.width + 1)});
        QCOMPARE(editor.dialogs.titles, QStringList{"Velquor IPC Editor"});
        QCOMPARE(editor.status(), QString("Replace error"));
        QCOMPARE(editor.pictureBackground(key).style(), Qt::NoBrush);
        QCOMPARE(editor.preview().toImage(), shown);
        QVERIFY(!editor.window->isWindowModified());

        // Refused before any dialog: nothing selected.
        editor.list()->clearSelection();
        editor.dialogs.expectMessage();
        editor.button("pushButton_replaceImage")->click();
        // value(1) gives an empty string if the second message is missing, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(editor.dialogs.messages.value(1), QString("Select any picture"));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void replaceWithoutFileIsRefused()
    {
        EditorHarness idle;
        idle.dialogs.expectMessage();
        // click() does nothing on a disabled button. Enabling it by hand makes sure that the click
        // gets through to the check for an open file.
        idle.button("pushButton_replaceImage")->setEnabled(true);
        idle.button("pushButton_replaceImage")->click();
        QCOMPARE(idle.dialogs.messages, QStringList{"VBF not open"});
        QVERIFY(idle.dialogs.unexpected.isEmpty());
    }

    void saveWritesPaletteGroupAndKeepsTheRest()
    {
        const QString theme = copyOfSample("group.vbf");
        const Theme::PictureRecord &record = m_content.pictures.at(m_grouped);
        // The new picture uses only colours the old one had, so the shared palette still has room
        // for every member of the group.
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, record.index);
        QVERIFY(pixels != m_content.pictures.picture(record.index)->getRgbaData());
        const QString bmp = path("group.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);

        EditorHarness editor;
        QVERIFY(editor.open(theme));
        replace(editor, m_grouped, bmp);
        editor.progressTexts.clear();
        editor.action("actionSave")->trigger();
        QCOMPARE(editor.status(), QString("Saving..."));
        QVERIFY(editor.waitIdle());
        const int groupSize = int(m_group.size());
        // Saving reports two runs one after the other: first over the palette group, then over all
        // pictures. A group of 3 gives 3 + 30 = 33 texts.
        QCOMPARE(editor.progressTexts, progress(groupSize) + progress(kPictures));
        QCOMPARE(editor.status(), "Saved " + QDir::toNativeSeparators(theme));
        QVERIFY(!editor.window->isWindowModified());
        // A successful save clears the gray mark, so no row may keep a background.
        for (int row = 0; row < editor.pictureRows(); ++row)
            QCOMPARE(editor.pictureBackground(row).style(), Qt::NoBrush);
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        const fixture::ThemeContent saved = fixture::load(theme);
        QVERIFY(saved.pictures.picture(m_grouped)->getRgbaData() == pixels);
        // The group's colours are the old ones moved around, at most 256: the others stay exact.
        for (int member : m_group)
            if (member != m_grouped)
                QVERIFY(saved.pictures.picture(member)->getRgbaData() ==
                        m_content.pictures.picture(member)->getRgbaData());
        // Archives outside the group must stay identical byte for byte. The group's own archives
        // are exempt and were compared by their pixels above. The index of an archive is looked up
        // as a picture key.
        const std::set<int> group(m_group.begin(), m_group.end());
        for (size_t i = 0; i < saved.archives.size(); ++i)
            if (group.count(int(i)) == 0)
                QVERIFY2(saved.archives[i] == m_content.archives[i], qPrintable(QString::number(i)));
        QVERIFY(saved.sections[0] == m_content.sections[0]);
        QVERIFY(saved.sections[2] == m_content.sections[2]);
        QVERIFY(fixture::sameRecords(saved.header, m_content.header));
        // Every section's CRC-16 must match again, including that of a section whose data the save
        // changed.
        for (bool valid : saved.crc16Valid)
            QVERIFY(valid);
    }

    void saveAsSwitchesTheDocument()
    {
        const QString theme = copyOfSample("edits.vbf");
        const std::vector<uint8_t> themeBytes = testsupport::readFile(fixture::toPath(theme));
        const QString other = path("edits_copy.vbf");
        // A leftover file could be read back below in place of the one this test saves.
        QFile::remove(other);
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        auto *model = qobject_cast<HeaderObjectsModel *>(editor.table()->model());
        QVERIFY(editor.editCell(1, 4, "200"));
        QVERIFY(editor.editCell(1, 0, "12345"));
        // The type is a uint8_t, so 256 is the first value that does not fit. editCell() still
        // returns true here; the refusal shows only in the model, where row 2 keeps its type.
        QVERIFY(editor.editCell(2, 4, "256"));  // refused
        QCOMPARE(model->exportLines()[1].type, uint8_t(200));
        QCOMPARE(model->exportLines()[2].type, m_content.header[2].type);
        QVERIFY(editor.window->isWindowModified());

        // The dialog proposes the document's own file; a name typed without extension gets ".vbf".
        QString proposed;
        // The answer has no extension on purpose: "edits_copy" must be saved as edits_copy.vbf,
        // the path held in `other`.
        editor.dialogs.expectFile(path("edits_copy"), &proposed);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(proposed, QString("edits.vbf"));
        QCOMPARE(editor.dialogs.fileDialogs.last(), QString("Save VBF | VBF file (*.vbf);;All files (*)"));
        QCOMPARE(editor.status(), "Saved " + QDir::toNativeSeparators(other));
        // "[*]" is Qt's placeholder for the mark of a modified window. windowTitle() returns it as
        // it stands, whether or not the mark is shown.
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - edits_copy.vbf[*]"));
        QVERIFY(!editor.window->isWindowModified());
        // Starts from the header as opened and takes over just the two accepted edits, column 4 as
        // the type and column 0 as the width, so any other change in the file makes the comparison
        // fail.
        std::vector<ImageSection::HeaderRecord> expected = m_content.header;
        expected[1].type = 200;
        expected[1].width = 12345;
        QVERIFY(fixture::sameRecords(fixture::load(other).header, expected));

        // Save now writes the new file; the file that was opened is never written again. A cell still being typed
        // into when Save is pressed is saved with it.
        QVERIFY(editor.typeIntoCell(0, 7, "1"));
        editor.action("actionSave")->trigger();
        QVERIFY(editor.waitIdle());
        // Column 7 of row 0 is r. The earlier edits stay in `expected`, because the second save
        // must keep them.
        expected[0].r = 1;
        QVERIFY(fixture::sameRecords(fixture::load(other).header, expected));
        QVERIFY(testsupport::readFile(fixture::toPath(theme)) == themeBytes);
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - edits_copy.vbf[*]"));
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void failedSaveLosesNoEdit()
    {
        const QString theme = copyOfSample("failed.vbf");
        const int key = firstOfType(4);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, record.index);
        const QString bmp = path("failed.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);
        // The expected pixels are those of the BMP loaded as type 4, not the raw ones, so whatever
        // the conversion to that type changes is already included.
        const std::vector<uint8_t> expectedPixels = rgbaOfBmp(bmp, 4);

        EditorHarness editor;
        QVERIFY(editor.open(theme));
        replace(editor, key, bmp);
        // The folder does not exist, so the output file cannot be created and the save fails.
        const QString nowhere = path("missing folder/out.vbf");
        editor.dialogs.expectFile(nowhere);
        editor.dialogs.expectMessage();
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.dialogs.messages.size(), 1);
        QVERIFY2(editor.dialogs.messages[0].startsWith("Save VBF error. "), qPrintable(editor.dialogs.messages[0]));
        QCOMPARE(editor.status(), QString("Pack error"));
        // After the failure the document must look as before it: the gray mark, the modified flag
        // and the old file name in the title all stay.
        QCOMPARE(editor.pictureBackground(key), QBrush(Qt::gray));
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - failed.vbf[*]"));
        QVERIFY(!QFile::exists(nowhere));

        // The second save follows without repeating the replacement, so the picture read back can
        // only come from the edit kept through the failure.
        const QString good = path("failed_then_good.vbf");
        QFile::remove(good);
        editor.dialogs.expectFile(good);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.status(), "Saved " + QDir::toNativeSeparators(good));
        QVERIFY(fixture::load(good).pictures.picture(key)->getRgbaData() == expectedPixels);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void openReplaceEditSaveReopen()
    {
        const QString theme = copyOfSample("journey.vbf");
        const int key = firstOfType(14);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, record.index);
        const QString bmp = path("journey.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);
        {
            // The inner block destroys this editor before the next one is created, so whatever the
            // second shows has to come from the file.
            EditorHarness editor;
            QVERIFY(editor.open(theme));
            replace(editor, key, bmp);
            QVERIFY(editor.editCell(3, 1, "4242"));
            QVERIFY(editor.window->isWindowModified());
            editor.action("actionSave")->trigger();
            QVERIFY(editor.waitIdle());
            QVERIFY(!editor.window->isWindowModified());
            QVERIFY(editor.dialogs.unexpected.isEmpty());
        }
        EditorHarness reopened;
        QVERIFY(reopened.open(theme));
        QCOMPARE(reopened.pictureRows(), kPictures);
        reopened.select(key);
        QVERIFY(fixture::showsPixels(reopened.preview().toImage(), pixels, record.width, record.height));
        // Row 3, column 1 is the cell edited before the save.
        QCOMPARE(reopened.table()->model()->data(reopened.table()->model()->index(3, 1)).toUInt(), 4242u);
        QVERIFY(!reopened.window->isWindowModified());
        QVERIFY(reopened.dialogs.unexpected.isEmpty());
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(MainWindowEditTest)
#include "MainWindowEditTest.moc"
