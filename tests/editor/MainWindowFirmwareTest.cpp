// What real firmware carries, in the window: LZSS-compressed sections, File > Properties, and the warning before a
// signed file is saved.

#include <QDialog>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "Crc16.h"
#include "EditorHarness.h"
#include "Lzss.h"
#include "SampleTheme.h"
#include "SectionContent.h"
#include "ThemeFixture.h"
#include "ThemeOpen.h"

namespace {

// Must leave the sample with at least one picture of type 14, which the compression test looks for
// and replaces.
const int kPictures = 12;

// Compared as a whole with the message box. The entry names in brackets stand in the same order as
// in the signature label of the properties dialog.
const char *const kSignatureWarning =
    "This file carries a signature (sw_signature_dev, verification_block_start, verification_block_length, "
    "verification_block_root_hash); the saved file's data no longer matches it, and the cluster may refuse it";

// Returns the path it was given, so that a call can stand directly inside open(). The properties
// test compares literal header values of a sample written with these options, so changing one of
// them may call for new literals there.
QString writeSample(const QString &path, bool lzss, bool signature)
{
    Theme::SampleOptions options;
    options.pictures = kPictures;
    options.fonts = 2;
    options.seed = 8;
    options.lzss = lzss;
    options.signature = signature;
    Theme::writeSampleTheme(fixture::toPath(path), options);
    return path;
}

// Only the digits are put in upper case, the prefix stays "0x". hex(0x80000, 8) gives
// "0x00080000"; a value with more digits than asked for is not cut.
QString hex(uint32_t value, int digits)
{
    return "0x" + QString::number(value, 16).toUpper().rightJustified(digits, '0');
}

// Reads the file without the window, so that the tests can see the stored header and sections. The
// empty callback drops the messages of OpenFile().
VbfFile openQuietly(const QString &path)
{
    VbfFile vbf;
    vbf.OpenFile(fixture::toPath(path), [](const std::string &) {});
    return vbf;
}

// The texts of a table widget, row by row, cells joined by "|".
QStringList rowsOf(const QTableWidget *table)
{
    QStringList rows;
    // A table that was not found gives an empty list, so the caller's comparison fails instead of
    // crashing here. Each cell must have an item, because its text is read without a check.
    for (int row = 0; table && row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join('|');
    }
    return rows;
}

}  // namespace

// Each test writes the sample it needs, with or without compression and signature, and drives the
// window over it. Results are then read back from the file, either as an opened theme or as raw
// VBF sections, so the window's own view is not the only evidence.
class MainWindowFirmwareTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Saves to the document's current file. A test that expects the signature warning has to queue
    // its answer before calling this, because the box appears during the save.
    void save(EditorHarness &editor)
    {
        editor.action("actionSave")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.status().startsWith("Saved "));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void compressedThemeOpensAndSavesCompressed()
    {
        const QString theme = writeSample(path("lzss.vbf"), true, false);
        // Loaded before the editor saves over the same path; it is the reference for the pictures
        // that must not change.
        const Theme::OpenedTheme before = Theme::openTheme(fixture::toPath(theme));
        int replaced = -1;
        // Keeps the first picture of type 14; once `replaced` is set, the remaining entries are
        // passed over.
        for (const auto &entry : before.pictures)
            if (replaced < 0 && entry.second.type == 14)
                replaced = entry.first;
        QVERIFY(replaced >= 0);
        const Theme::PictureRecord &record = before.pictures.at(replaced);
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(before.pictures, replaced);
        const QString bmp = path("new.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);

        EditorHarness editor;
        QVERIFY(editor.open(theme));
        QCOMPARE(editor.pictureRows(), kPictures);
        // Compression alone is no reason for a warning when the file is opened.
        QVERIFY(editor.warningsButton()->isHidden());
        editor.select(replaced);
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        save(editor);
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        // Compressed again, the CRC-16 over the decompressed data; the window shows the saved picture.
        const VbfFile saved = openQuietly(theme);
        QVERIFY(saved.asciiHeader.find("data_format_identifier = 0x10;") != std::string::npos);
        const VbfBinarySection &section = *saved.sections[1];
        const std::vector<uint8_t> blob = Theme::lzssDecompress(section.data, Theme::kMaxSectionContent);
        QCOMPARE(section.crc16, crc16Ccitt(blob));
        const Theme::OpenedTheme after = Theme::openTheme(fixture::toPath(theme));
        QVERIFY(after.warnings.empty());
        QVERIFY(after.pictures.picture(replaced)->getRgbaData() == pixels);
        // The whole section is compressed anew, so the untouched pictures are compared by their
        // pixels as well.
        for (const auto &entry : before.pictures)
            if (entry.first != replaced)
                QVERIFY(after.pictures.picture(entry.first)->getRgbaData() ==
                        before.pictures.picture(entry.first)->getRgbaData());
        editor.select(replaced);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), pixels, record.width, record.height));
    }

    void propertiesShowTheHeaderAndTheSections()
    {
        const QString theme = writeSample(path("props.vbf"), true, true);
        EditorHarness editor;
        QVERIFY(!editor.action("actionProperties")->isEnabled());
        QVERIFY(editor.open(theme));
        QVERIFY(editor.action("actionProperties")->isEnabled());

        QString title, dataFormat, signature;
        QStringList entries, sections;
        // Starts as true so that the check below fails if the callback never gets to read the
        // table.
        bool editable = true;
        // Runs while the dialog is open and copies its texts into the local variables, since its
        // widgets cannot be relied on once it is closed. reject() then closes it. A failed check
        // in here leaves the callback only; the values stay at their defaults and the comparisons
        // below fail too.
        editor.dialogs.expect([&](QWidget *widget) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            dataFormat = dialog->findChild<QLabel *>("label_dataFormat")->text();
            signature = dialog->findChild<QLabel *>("label_signature")->text();
            auto *entryTable = dialog->findChild<QTableWidget *>("table_headerEntries");
            entries = rowsOf(entryTable);
            sections = rowsOf(dialog->findChild<QTableWidget *>("table_sections"));
            editable = entryTable->editTriggers() != QAbstractItemView::NoEditTriggers;
            dialog->reject();
        });
        editor.action("actionProperties")->trigger();
        QVERIFY(editor.dialogs.allAnswered());
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        QCOMPARE(title, QString("Properties of props.vbf"));
        QCOMPARE(dataFormat, QString("0x10 (LZSS compression)"));
        QCOMPARE(signature, QString("sw_signature_dev, verification_block_start, verification_block_length, "
                                    "verification_block_root_hash"));
        QVERIFY(!editable);
        QCOMPARE(entries.size(), 13);
        // value() gives an empty string for a missing row, so a short table fails the comparison
        // and does not end the program.
        QCOMPARE(entries.value(2), QString("sw_part_number|SAMPLE-8"));
        QCOMPARE(entries.value(6), QString("erase|{ { 0x00080000, 0x00040000 }, { 0x02400000, 0x01000000 } }"));
        QCOMPARE(entries.value(7), QString("data_format_identifier|0x10"));

        const VbfFile vbf = openQuietly(theme);
        QCOMPARE(sections.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const VbfBinarySection &section = *vbf.sections[size_t(i)];
            // The dialog shows two sizes: the stored length and the length after decompression. A
            // section at 0x80000 with 1000 stored bytes, 4000 decompressed ones and CRC 0x1F reads
            // "0|0x00080000|1000|LZSS|4000|0x001F|ok over decompressed data" in row 0.
            const size_t content = Theme::lzssDecompress(section.data, Theme::kMaxSectionContent).size();
            QCOMPARE(sections[i], QString("%1|%2|%3|LZSS|%4|%5|ok over decompressed data")
                                      .arg(i)
                                      .arg(hex(section.address, 8))
                                      .arg(section.length)
                                      .arg(content)
                                      .arg(hex(section.crc16, 4)));
        }
    }

    void signedFileWarnsOnceAtItsFirstSave()
    {
        const QString theme = writeSample(path("signed.vbf"), false, true);
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        // Queued for the first save alone. The later saves of this document have no answer
        // waiting, so a second box would count as unexpected.
        editor.dialogs.expectMessage();
        save(editor);
        QCOMPARE(editor.dialogs.messages, QStringList{kSignatureWarning});
        QCOMPARE(editor.dialogs.icons.value(0), int(QMessageBox::Warning));

        // Not again for the same document, also not after Save As.
        save(editor);
        editor.dialogs.expectFile(path("signed_copy.vbf"));
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        // Still one message after two saves and a Save As: the warning belongs to the document,
        // not to the file name.
        QCOMPARE(editor.dialogs.messages.size(), 1);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        const Theme::OpenedTheme saved = Theme::openTheme(fixture::toPath(path("signed_copy.vbf")));
        // The signature entry is carried over as it was; saving neither removes nor recalculates
        // it.
        QVERIFY(saved.vbf.asciiHeader.find("sw_signature_dev = 0x5A17C0DE5A17C0DE5A17C0DE5A17C0DE;") !=
                std::string::npos);

        // A document opened anew is told again; an unsigned one never.
        QVERIFY(editor.open(theme));
        editor.dialogs.expectMessage();
        save(editor);
        QCOMPARE(editor.dialogs.messages.size(), 2);
        // No message is queued for the unsigned file, and the count must stay at 2.
        QVERIFY(editor.open(writeSample(path("plain.vbf"), false, false)));
        save(editor);
        QCOMPARE(editor.dialogs.messages.size(), 2);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(MainWindowFirmwareTest)
#include "MainWindowFirmwareTest.moc"
