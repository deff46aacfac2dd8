// Pictures in and out of the window as BMP and PNG files: replace and export in both formats, what a replace
// could not keep, pipes refused without waiting, and the import of an edited export folder compared with the
// command-line tool's.

#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <set>

#include "BmpCodec.h"
#include "EditorHarness.h"
#include "EifConverter.h"
#include "ExportPath.h"
#include "LimitedChild.h"
#include "PictureTableModel.h"
#include "PngCodec.h"
#include "TestFiles.h"
#include "ThemeFixture.h"

using clusteredit::PictureTableModel;

namespace {

const int kPictures = 30;

testsupport::Bytes headOf(const QString &path, size_t size)
{
    testsupport::Bytes bytes = testsupport::readFile(fixture::toPath(path));
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
}

bool hasPngBytes(const QString &path)
{
    return headOf(path, 8) == testsupport::Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}

bool hasBmpBytes(const QString &path) { return headOf(path, 2) == testsupport::Bytes{'B', 'M'}; }

// Pixels no 8-bit gray picture holds and more colours than a palette has: every pixel another opaque colour.
std::vector<uint8_t> manyColours(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        rgba[i * 4] = uint8_t(i);
        rgba[i * 4 + 1] = uint8_t(i >> 8);
        rgba[i * 4 + 2] = uint8_t(i * 37 + 11);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

}  // namespace

class MainWindowPictureFilesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;
    fixture::ThemeContent m_content;
    QString m_loneSample;
    fixture::ThemeContent m_loneContent;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A picture of `type` with more than 256 pixels, -1 when the sample has none.
    int bigOfType(uint8_t type) const
    {
        for (const auto &entry : m_content.pictures)
            if (entry.second.type == type && entry.second.width * entry.second.height > 256)
                return entry.first;
        return -1;
    }

    // The other pictures of picture `key`'s palette group in `content`.
    static std::vector<int> groupMates(const fixture::ThemeContent &content, int key)
    {
        std::vector<int> mates;
        for (const auto &[index, record] : content.pictures)
            if (index != key && record.paletteCrc != 0 && record.paletteCrc == content.pictures.at(key).paletteCrc)
                mates.push_back(index);
        return mates;
    }

    // The largest type-7 picture of `content` with (`grouped`) or without other pictures in its palette group; -1
    // when there is none.
    static int largestPalettePicture(const fixture::ThemeContent &content, bool grouped)
    {
        int found = -1;
        for (const auto &[index, record] : content.pictures) {
            if (record.type != 7 || groupMates(content, index).empty() == grouped)
                continue;
            if (found < 0 ||
                record.width * record.height > content.pictures.at(found).width * content.pictures.at(found).height)
                found = index;
        }
        return found;
    }

    QString exportFileOf(const QString &folder, int key, const char *extension) const
    {
        const auto file = Theme::exportRelativePath(m_content.pictures.at(key).name, key, extension);
        return QDir(folder).filePath(QString::fromStdU16String(file.u16string()));
    }

    void replace(EditorHarness &editor, int key, const QString &file)
    {
        editor.select(key);
        editor.dialogs.expectFile(file);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
    }

    // Exports every picture into the emptied `folder` through the button, answering the format question with
    // `format`; waits for the task.
    void exportAll(EditorHarness &editor, const QString &folder, const QString &format)
    {
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        editor.dialogs.expectChoice(format);
        editor.dialogs.expectFile(folder);
        editor.button("pushButton_exportAll")->click();
        QVERIFY(editor.waitIdle());
    }

private slots:
    void initTestCase()
    {
        // Both programs stamp the archives they write with this time, so their files can match byte for byte.
        qputenv("SOURCE_DATE_EPOCH", "1000000000");  // 2001: never the time of the run
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 8);
        m_content = fixture::load(m_sample);
        // Seed 6 gives type-7 pictures that are alone in their palette group.
        m_loneSample = fixture::writeSample(path("lone.vbf"), kPictures, 6);
        m_loneContent = fixture::load(m_loneSample);
    }

    void pngReplaceAndExportRoundTrip()
    {
        const int key = bigOfType(14);
        QVERIFY(key >= 0);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, key);
        for (size_t i = 3; i < pixels.size(); i += 4 * 7)
            pixels[i] = uint8_t(i);  // alpha of every kind survives the round trip
        const QString png = path("new.png");
        EIF::PngCodec::write(fixture::toPath(png), record.width, record.height, pixels);

        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        replace(editor, key, png);
        QCOMPARE(editor.status(), QString("Done"));
        QVERIFY(editor.window->isWindowModified());

        // The extension decides the format; a name without one, or with another, gets the chosen filter's.
        struct Case {
            QString chosen;
            const char *filter;
            QString written;
            bool png;
        };
        const QList<Case> cases = {
            {"x", "PNG image (*.png)", "x.png", true},      {"y", "BMP image (*.bmp)", "y.bmp", false},
            {"z.bmp", "PNG image (*.png)", "z.bmp", false}, {"w.PNG", "BMP image (*.bmp)", "w.PNG", true},
            {"v.jpg", "PNG image (*.png)", "v.png", true},
        };
        for (const Case &each : cases) {
            editor.dialogs.expectFile(path(each.chosen), nullptr, each.filter);
            editor.button("pushButton_exportImage")->click();
            const QString written = path(each.written);
            QVERIFY2(QFile::exists(written), qPrintable(written));
            QCOMPARE(editor.status(), "Exported picture to " + QDir::toNativeSeparators(written));
            QVERIFY2(each.png ? hasPngBytes(written) : hasBmpBytes(written), qPrintable(written));
            const EIF::RgbaPicture read = each.png ? EIF::PngCodec::read(fixture::toPath(written))
                                                   : EIF::BmpCodec::read(fixture::toPath(written));
            QVERIFY2(read.rgba == pixels, qPrintable(written));
        }
        QVERIFY(!QFile::exists(path("x")) && !QFile::exists(path("v.jpg")));
        QCOMPARE(editor.dialogs.fileDialogs.last(), QString("Export images | BMP image (*.bmp);;PNG image (*.png)"));

        // The question whether a file is replaced names the file the export writes, not the name typed.
        QVERIFY(QDir().mkpath(path("kept")));
        for (const Case &each : {Case{"kept/keep", "BMP image (*.bmp)", "kept/keep.bmp", false},
                                 Case{"kept/keep.gif", "PNG image (*.png)", "kept/keep.png", true}}) {
            const QString written = path(each.written);
            testsupport::writeText(fixture::toPath(written), "not a picture");
            editor.dialogs.expectFile(path(each.chosen), nullptr, each.filter, true);
            editor.dialogs.expectQuestion(QMessageBox::Yes);
            editor.button("pushButton_exportImage")->click();
            QVERIFY(editor.dialogs.allAnswered());
            QCOMPARE(editor.dialogs.messages.last(),
                     QFileInfo(written).fileName() + " already exists.\nDo you want to replace it?");
            QVERIFY2(each.png ? hasPngBytes(written) : hasBmpBytes(written), qPrintable(written));
        }
        // The picture edited in place is picked up where it was exported.
        editor.dialogs.expectFileCancel();
        editor.action("actionReplaceImage")->trigger();
        QVERIFY(editor.dialogs.allAnswered());
        QCOMPARE(editor.dialogs.fileDialogFolders.last(), path("kept"));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void exportAllAsPng()
    {
        const QString folder = path("all_png");
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        exportAll(editor, folder, "PNG");
        QCOMPARE(editor.status(),
                 QString("Exported %1 pictures to %2").arg(kPictures).arg(QDir::toNativeSeparators(folder)));
        int files = 0;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            QVERIFY2(file.endsWith(".png") && hasPngBytes(file), qPrintable(file));
            ++files;
        }
        QCOMPARE(files, kPictures);
        const int key = bigOfType(14);
        QVERIFY(EIF::PngCodec::read(fixture::toPath(exportFileOf(folder, key, ".png"))).rgba ==
                m_content.pictures.picture(key)->getRgbaData());

        // Cancelled at the question: no folder is asked for, nothing is written.
        editor.dialogs.expectChoice("Cancel");
        editor.button("pushButton_exportAll")->click();
        QVERIFY(editor.dialogs.allAnswered());
        QVERIFY(editor.dialogs.fileDialogs.size() == 2);  // the open's and the export's
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void replaceSaysWhatTheTypeCouldNotKeep_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("png");
        QTest::addColumn<QString>("status");
        QTest::newRow("colours into gray") << 4 << false << "Converted to 8-bit gray";
        QTest::newRow("colours and alpha into gray, PNG")
            << 4 << true << "Converted to 8-bit gray; Transparency flattened";
        QTest::newRow("many colours into a palette") << 7 << true << "Reduced to 256 colours";
        QTest::newRow("many colours into 32-bit") << 14 << false << "Done";
    }

    void replaceSaysWhatTheTypeCouldNotKeep()
    {
        QFETCH(int, type);
        QFETCH(bool, png);
        QFETCH(QString, status);
        // A palette picture alone in its group: the group's room is the whole palette.
        const bool lone = type == 7;
        const int key = lone ? largestPalettePicture(m_loneContent, false) : bigOfType(uint8_t(type));
        QVERIFY(key >= 0);
        const Theme::PictureRecord &record = (lone ? m_loneContent : m_content).pictures.at(key);
        std::vector<uint8_t> pixels = manyColours(record.width, record.height);
        if (png)
            pixels[3] = 128;
        const QString file = path(png ? "colours.png" : "colours.bmp");
        if (png)
            EIF::PngCodec::write(fixture::toPath(file), record.width, record.height, pixels);
        else
            fixture::writeBmp(file, record.width, record.height, pixels);

        EditorHarness editor;
        QVERIFY(editor.open(lone ? m_loneSample : m_sample));
        replace(editor, key, file);
        QCOMPARE(editor.status(), status);
        // Still replaced, as converted.
        auto expected = EIF::EifConverter::makeEif(type);
        expected->setRgbaData(record.width, record.height, pixels);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), expected->getRgbaData(), record.width, record.height));
        QVERIFY(editor.window->isWindowModified());

        // The notes stay with the picture, beside its preview and in its row, until the replacement is undone; redo
        // brings them back.
        const QString notes = status == "Done" ? QString() : status;
        const auto expectNotes = [&](const QString &shown) {
            QCOMPARE(editor.previewWidget()->notes(), shown);
            QCOMPARE(editor.pictureCell(key, PictureTableModel::Replaced).data(Qt::ToolTipRole).toString(),
                     QString(shown).replace("; ", "\n"));
        };
        expectNotes(notes);
        editor.select(key == 0 ? 1 : 0);
        QCOMPARE(editor.previewWidget()->notes(), QString());
        editor.select(key);
        expectNotes(notes);
        editor.action("actionUndo")->trigger();
        expectNotes(QString());
        editor.action("actionRedo")->trigger();
        expectNotes(notes);
        // A revert takes them away as the undo does.
        editor.action("actionRevertPicture")->trigger();
        expectNotes(QString());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // A pipe chosen for Replace Image or as the target of Export image is refused at once, naming it: the task ends
    // and the window goes on, where the task or the window itself used to wait for the pipe's other end for ever.
    void pipesAreRefusedWithoutWaiting()
    {
        const testsupport::Watchdog watchdog(60);
        const QString pipe = path("pipe.png");
        testsupport::makePipe(fixture::toPath(pipe));
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(0);
        editor.dialogs.expectFile(pipe);
        editor.dialogs.expectMessage();
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(waitFor([&] { return editor.dialogs.messages.size() == 1; }));
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.dialogs.messages[0], "Can't read file " + pipe + ": not a regular file");
        QCOMPARE(editor.status(), QString("Replace error"));
        QVERIFY(!editor.window->isWindowModified());

        editor.dialogs.expectFile(pipe, nullptr, "PNG image (*.png)");
        editor.dialogs.expectMessage();
        editor.button("pushButton_exportImage")->click();
        QVERIFY(waitFor([&] { return editor.dialogs.messages.size() == 2; }));
        QCOMPARE(editor.dialogs.messages[1], "Can't write file " + pipe + ": not a regular file");
        QVERIFY(std::filesystem::is_fifo(fixture::toPath(pipe)));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // A picture of a palette group gets the room the group leaves; the status says how its colours were reduced,
    // and the save leaves every other picture of the group as it was.
    void replaceInAPaletteGroupKeepsTheOtherPictures()
    {
        const int key = largestPalettePicture(m_content, true);
        QVERIFY(key >= 0);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const std::vector<uint8_t> pixels = manyColours(record.width, record.height);
        const QString file = path("group.png");
        EIF::PngCodec::write(fixture::toPath(file), record.width, record.height, pixels);
        std::set<uint32_t> fileColours, keptColours;
        for (size_t i = 0; i < pixels.size(); i += 4)
            fileColours.insert(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
        for (int mate : groupMates(m_content, key)) {
            const std::vector<uint8_t> &rgba = m_content.pictures.picture(mate)->getRgbaData();
            for (size_t i = 0; i < rgba.size(); i += 4)
                keptColours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
        }

        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        replace(editor, key, file);
        QCOMPARE(editor.status(), QString("Picture %1 (%2): %3 colours reduced to the %4 free palette entries and the "
                                          "group's %5 colours")
                                      .arg(key)
                                      .arg(QString::fromStdString(record.name))
                                      .arg(fileColours.size())
                                      .arg(256 - keptColours.size())
                                      .arg(keptColours.size()));
        const QString saved = path("group.vbf");
        editor.dialogs.expectFile(saved);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        const fixture::ThemeContent content = fixture::load(saved);
        for (int mate : groupMates(m_content, key))
            QVERIFY2(content.pictures.picture(mate)->getRgbaData() == m_content.pictures.picture(mate)->getRgbaData(),
                     qPrintable(QString("picture %1 changed").arg(mate)));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void folderImportGivesTheToolsFile()
    {
        const QString folder = path("edited");
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        exportAll(editor, folder, "BMP");

        // Two BMP files edited, and a PNG beside an unedited BMP (the PNG wins); the rest as exported.
        const int gray = bigOfType(4);
        const int palette = bigOfType(7);
        const int full = bigOfType(14);
        QVERIFY(gray >= 0 && palette >= 0 && full >= 0);
        for (int key : {gray, palette}) {
            const Theme::PictureRecord &record = m_content.pictures.at(key);
            fixture::writeBmp(exportFileOf(folder, key, ".bmp"), record.width, record.height,
                              fixture::shuffledPixels(m_content.pictures, key));
        }
        const Theme::PictureRecord &record = m_content.pictures.at(full);
        EIF::PngCodec::write(fixture::toPath(exportFileOf(folder, full, ".png")), record.width, record.height,
                             manyColours(record.width, record.height));

        // A link to an edited picture outside the folder is read by neither program; the editor lists it.
        int linked = 0;
        while (linked == gray || linked == palette || linked == full)
            ++linked;
        const Theme::PictureRecord &linkedRecord = m_content.pictures.at(linked);
        const QString outside = path("outside.bmp");
        fixture::writeBmp(outside, linkedRecord.width, linkedRecord.height,
                          fixture::shuffledPixels(m_content.pictures, linked));
        const QString link = exportFileOf(folder, linked, ".png");
        QVERIFY(QFile::link(outside, link));

        editor.dialogs.expectFile(folder);
        editor.dialogs.expectMessage();
        editor.action("actionImportFolder")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.status(), QString("Replaced 3 pictures, %1 unchanged, 0 failed").arg(kPictures - 3));
        QCOMPARE(editor.dialogs.messages.value(0),
                 "Skipped 1 file:\n\nSkipped " + link + ": a symbolic link leads out of the folder");
        const QString fromEditor = path("from_editor.vbf");
        editor.dialogs.expectFile(fromEditor);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.status(), "Saved " + QDir::toNativeSeparators(fromEditor));
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        const QString fromTool = path("from_tool.vbf");
        QProcess tool;
        tool.start(CLUSTERTOOL_PROGRAM, {"import-pictures", m_sample, folder, fromTool});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), QString("pictures replaced: 3\n"));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
                 "clustertool: Skipped " + link + ": a symbolic link leads out of the folder\n");

        QVERIFY(testsupport::readFile(fixture::toPath(fromEditor)) == testsupport::readFile(fixture::toPath(fromTool)));
        const fixture::ThemeContent editorContent = fixture::load(fromEditor);
        QVERIFY(editorContent.archives != fixture::load(m_sample).archives);
    }

    void unusableFilesRefuseTheImportUnlessChosen()
    {
        // One rule in both programs: a file that cannot be used refuses the whole import, unless the user chooses to
        // apply the others; both programs then write the same file.
        const QString folder = path("partly_unusable");
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        exportAll(editor, folder, "BMP");
        const int edited = bigOfType(14);
        const int wrong = bigOfType(4);
        QVERIFY(edited >= 0 && wrong >= 0);
        const Theme::PictureRecord &record = m_content.pictures.at(edited);
        fixture::writeBmp(exportFileOf(folder, edited, ".bmp"), record.width, record.height,
                          fixture::shuffledPixels(m_content.pictures, edited));
        const Theme::PictureRecord &victim = m_content.pictures.at(wrong);
        fixture::writeBmp(exportFileOf(folder, wrong, ".bmp"), victim.width + 1u, victim.height,
                          fixture::fewColourPixels(victim.width + 1u, victim.height, 3));
        const QString question = "1 file could not be used; apply the other 1?";

        // Cancel: nothing changes.
        editor.dialogs.expectFile(folder);
        editor.dialogs.expectQuestion(QMessageBox::Cancel);
        editor.action("actionImportFolder")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.dialogs.messages.value(0).section("\n\n", 0, 0), question);
        QCOMPARE(editor.status(), QString("Nothing imported: 1 file could not be used"));
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(!editor.action("actionUndo")->isEnabled());

        // Apply: the usable file goes in; saved, the file is the one the tool writes when told to keep going.
        editor.dialogs.expectFile(folder);
        editor.dialogs.expectQuestion(QMessageBox::Apply);
        editor.action("actionImportFolder")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.status(), QString("Replaced 1 picture, %1 unchanged, 1 failed").arg(kPictures - 2));
        QVERIFY(editor.window->isWindowModified());
        const QString fromEditor = path("partly_from_editor.vbf");
        editor.dialogs.expectFile(fromEditor);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        const QString fromTool = path("partly_from_tool.vbf");
        const auto runTool = [&](const QStringList &options, QString *err) {
            QProcess tool;
            tool.start(CLUSTERTOOL_PROGRAM, QStringList{"import-pictures", m_sample, folder, fromTool} + options);
            tool.waitForFinished(60000);
            *err = QString::fromUtf8(tool.readAllStandardError());
            return tool.exitCode();
        };
        QString err;
        QCOMPARE(runTool({}, &err), 1);
        QVERIFY2(err.endsWith("clustertool: 1 file could not be used; nothing written (--keep-going applies the other "
                              "1)\n"),
                 qPrintable(err));
        QVERIFY(!QFile::exists(fromTool));
        QCOMPARE(runTool({"--keep-going"}, &err), 1);
        QVERIFY2(err.contains("Replaced picture size mismatch"), qPrintable(err));
        QVERIFY(testsupport::readFile(fixture::toPath(fromEditor)) == testsupport::readFile(fixture::toPath(fromTool)));
    }

    // The folder import's summary says, file by file, what the pictures' types could not keep, and gives both sizes
    // of a file of another size; each picture keeps its notes as after a single replace.
    void folderImportListsNotesPerFileAndBothSizes()
    {
        const QString folder = path("noted");
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        exportAll(editor, folder, "BMP");
        const int gray = bigOfType(4);
        const int palette = bigOfType(7);
        const int wrong = bigOfType(14);
        QVERIFY(gray >= 0 && palette >= 0 && wrong >= 0);
        for (int key : {gray, palette}) {
            const Theme::PictureRecord &record = m_content.pictures.at(key);
            fixture::writeBmp(exportFileOf(folder, key, ".bmp"), record.width, record.height,
                              manyColours(record.width, record.height));
        }
        const Theme::PictureRecord &victim = m_content.pictures.at(wrong);
        fixture::writeBmp(exportFileOf(folder, wrong, ".bmp"), victim.width + 1u, victim.height,
                          fixture::fewColourPixels(victim.width + 1u, victim.height, 3));

        editor.dialogs.expectFile(folder);
        editor.dialogs.expectQuestion(QMessageBox::Apply);
        editor.dialogs.expectMessage();
        editor.action("actionImportFolder")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.dialogs.allAnswered());
        QVERIFY2(editor.dialogs.messages.value(0).endsWith(
                     QString("Picture %1 (%2): Replaced picture size mismatch (Picture: %3 x %4, file: %5 x %4)")
                         .arg(wrong)
                         .arg(QString::fromStdString(victim.name))
                         .arg(victim.width)
                         .arg(victim.height)
                         .arg(victim.width + 1)),
                 qPrintable(editor.dialogs.messages.value(0)));
        QStringList lines{exportFileOf(folder, gray, ".bmp") + ": Converted to 8-bit gray",
                          exportFileOf(folder, palette, ".bmp") + ": Reduced to 256 colours"};
        if (palette < gray)
            lines.swapItemsAt(0, 1);
        QCOMPARE(editor.dialogs.messages.value(1),
                 "What the pictures' types could not keep of 2 files:\n\n" + lines.join('\n'));

        editor.select(gray);
        QCOMPARE(editor.previewWidget()->notes(), QString("Converted to 8-bit gray"));
        editor.action("actionUndo")->trigger();
        QCOMPARE(editor.previewWidget()->notes(), QString());
        editor.action("actionRedo")->trigger();
        QCOMPARE(editor.previewWidget()->notes(), QString("Converted to 8-bit gray"));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void cleanupTestCase() { qunsetenv("SOURCE_DATE_EPOCH"); }
};

QTEST_MAIN(MainWindowPictureFilesTest)
#include "MainWindowPictureFilesTest.moc"
