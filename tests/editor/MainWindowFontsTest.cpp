// The Fonts tab of the real window: the theme's fonts listed by family and style, the selected one drawn from its
// bytes, export of one font and of all, replacement by a file (dialog and drop) as an undo step with its row marked,
// revert, a file that is no font refused, the save that writes a replaced font, and the marks of a comparison.

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "EditorHarness.h"
#include "FontFacts.h"
#include "FontPreview.h"
#include "FontRecord.h"
#include "FontTableModel.h"
#include "FontsTab.h"
#include "SampleTheme.h"
#include "TestFiles.h"
#include "TestFonts.h"
#include "ThemeFixture.h"
#include "ThemeOpen.h"
#include "ThemePack.h"

using clusteredit::FontPreview;
using clusteredit::FontsTab;
using clusteredit::FontTableModel;

namespace {

// The number of pictures in each sample theme written here. No test in this class looks at a
// picture, so the count stays small.
const int kPictures = 4;

// Found by object name, so renaming the tab widget breaks each test here.
FontsTab *fontsTab(EditorHarness &editor) { return editor.window->findChild<FontsTab *>("tab_fonts"); }

// Makes the tab the current page as well as returning it. Widgets on a page that is not current
// report isVisible() as false, and the comparison test checks that of a label on this tab.
FontsTab *showFonts(EditorHarness &editor)
{
    FontsTab *tab = fontsTab(editor);
    editor.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(tab);
    return tab;
}

// Reads the display text through the view's model. A cell without data gives an empty string,
// which is how the tests check for "nothing shown".
QString cell(FontsTab *tab, int row, int column) { return tab->table()->model()->index(row, column).data().toString(); }

// Gray marks a font replaced since the theme was opened or saved. A row without a background
// yields a default brush, whose colour is black, so it counts as not marked. Only the Family cell
// is looked at.
bool grayRow(FontsTab *tab, int row)
{
    return tab->table()->model()->index(row, FontTableModel::Family).data(Qt::BackgroundRole).value<QBrush>().color() ==
           QColor(Qt::gray);
}

// The installed font file that the sample theme holds as font `i`; both lists have the same order.
// An index past the end throws in at(). The QByteArray copies the bytes, so it outlives the
// vector.
QByteArray systemFont(size_t i)
{
    const std::vector<uint8_t> bytes =
        testsupport::readFile(std::filesystem::path(Theme::kSampleFontFolder) / Theme::sampleFontFiles().at(i));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// A file that cannot be opened gives an empty array, which then fails the comparison with real
// font bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The font items of the theme file at `path`.
std::vector<QByteArray> fontsOf(const QString &path)
{
    Theme::OpenedTheme theme = Theme::openTheme(fixture::toPath(path));
    std::vector<QByteArray> fonts;
    for (const Theme::FontRecord &record : theme.fonts)
        fonts.emplace_back(reinterpret_cast<const char *>(record.stored.data()), int(record.stored.size()));
    return fonts;
}

// How many pixels of `image` differ from its top-left pixel: the amount of drawing on a plain background.
int drawnPixels(const QImage &image)
{
    // One fixed format without alpha, so that two pixels compare by colour alone, whatever format
    // the grab delivered.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = rgb.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            drawn += rgb.pixel(x, y) != background;
    return drawn;
}

}  // namespace

// Qt Test runs initTestCase() once, then each private slot as a test. The tests share the files
// made there, so one that lets the editor change a theme opens its own copy under its own name.
// Helpers stay outside the slots section, or they would run as tests.
class MainWindowFontsTest : public QObject {
    Q_OBJECT

private:
    // Deleted with everything in it when the test object goes, so no test has to clean up.
    QTemporaryDir m_dir;
    // The master theme: written once in initTestCase(), then only copied or read.
    QString m_sample;
    QString m_digits;  // a small TrueType font: "Gauge Digits" "Bold", the digits only

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Gives a fresh, writable copy of the sample, or a null string when copying fails.
    QString copyOfSample(const QString &name) const
    {
        const QString copy = path(name);
        // QFile::copy() does not overwrite, so a file already under this name has to go first.
        QFile::remove(copy);
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    // Replaces the selected font, so a row must be selected before the call. The answer is queued
    // before the click because the file dialog opens and closes inside click(). A failing QVERIFY
    // leaves only this helper: the test is recorded as failed, but its next lines still run.
    static void replaceThroughDialog(EditorHarness &editor, const QString &file)
    {
        editor.dialogs.expectFile(file);
        editor.button("pushButton_replaceFont")->click();
        QVERIFY(editor.dialogs.allAnswered());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 2);  // fonts: DejaVu Sans, DejaVu Serif Bold
        testsupport::TestFontOptions digits;
        // Name records 1 and 2 are the family and the style. The tests expect them in the table's
        // columns and joined as "Gauge Digits Bold" in the undo text and the status.
        digits.names = {testsupport::windowsName(1, "Gauge Digits"), testsupport::windowsName(2, "Bold")};
        m_digits = QString::fromStdString(
            testsupport::writeFile(fixture::toPath(path("digits.ttf")), testsupport::makeTestFont(digits)).string());
    }

    void listsAndPreviewsTheFonts()
    {
        EditorHarness editor;
        FontsTab *tab = showFonts(editor);
        QVERIFY(!tab->isEnabled());
        QVERIFY(editor.open(copyOfSample("listed.vbf")));
        QVERIFY(tab->isEnabled());

        QCOMPARE(tab->table()->model()->rowCount(), 2);
        // The expected glyph count comes from the installed font itself, so the test holds for
        // whichever release of DejaVu the machine has.
        const Theme::FontFacts serif = Theme::readFontFacts(
            testsupport::readFile(std::filesystem::path(Theme::kSampleFontFolder) / Theme::sampleFontFiles()[1]));
        QCOMPARE(cell(tab, 0, FontTableModel::Family), QString("DejaVu Sans"));
        QCOMPARE(cell(tab, 0, FontTableModel::Style), QString("Book"));
        QCOMPARE(cell(tab, 1, FontTableModel::Index), QString("1"));
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("DejaVu Serif"));
        QCOMPARE(cell(tab, 1, FontTableModel::Style), QString("Bold"));
        QCOMPARE(cell(tab, 1, FontTableModel::Glyphs), QString::number(serif.glyphs));
        // The size is shown with digit grouping that may be a comma or a space, so both are
        // removed first: "12,345" compares as "12345".
        QCOMPARE(cell(tab, 1, FontTableModel::Size).remove(',').remove(' '), QString::number(systemFont(1).size()));
        // The column belongs to a comparison and stays hidden while there is none.
        QVERIFY(tab->table()->isColumnHidden(FontTableModel::Changed));

        // The first font shows at once.
        FontPreview *preview = tab->preview();
        QCOMPARE(tab->selectedFont(), 0);
        QVERIFY(preview->hasFont());
        tab->table()->selectRow(1);
        QVERIFY(preview->hasFont());
        QCOMPARE(preview->missingClusterCharacters(), QString());  // DejaVu has every cluster character
        const QImage serifImage = preview->grab().toImage();
        // Exact pixels vary with the platform's text rendering, so the test asks only for a fair
        // amount of drawing here, and below for images that differ.
        QVERIFY(drawnPixels(serifImage) > 1000);

        // Another font, another drawing; another sample text, another drawing.
        tab->table()->selectRow(0);
        QVERIFY(preview->grab().toImage() != serifImage);
        const QImage sansImage = preview->grab().toImage();
        // Row 0 stays selected, so the text is the only thing that can make this image differ from
        // the last one.
        editor.window->findChild<QLineEdit *>("lineEdit_fontSample")->setText("WWWW 8888");
        QVERIFY(preview->grab().toImage() != sansImage);
    }

    void replacingIsAnUndoStepAndASaveWritesIt()
    {
        EditorHarness editor;
        const QString theme = copyOfSample("replaced.vbf");
        QVERIFY(editor.open(theme));
        FontsTab *tab = showFonts(editor);
        tab->table()->selectRow(1);
        // There is nothing to revert until the selected font has been replaced.
        QVERIFY(!editor.button("pushButton_revertFont")->isEnabled());

        replaceThroughDialog(editor, m_digits);
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("Gauge Digits"));
        QCOMPARE(cell(tab, 1, FontTableModel::Glyphs), QString("11"));
        QVERIFY(grayRow(tab, 1));
        QVERIFY(!grayRow(tab, 0));
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.action("actionUndo")->text(), QString("Undo Replace font 1 (Gauge Digits Bold)"));
        QCOMPARE(editor.status(), QString("Replaced font 1 with Gauge Digits Bold"));
        QVERIFY(editor.button("pushButton_revertFont")->isEnabled());
        // The digits-only font lacks the rest of the cluster's characters, and the preview says which.
        QVERIFY(tab->preview()->hasFont());
        // Only the start of the list is compared, so characters may be added at its end without
        // breaking the test.
        QVERIFY(tab->preview()->missingClusterCharacters().startsWith("k m / h"));

        // Undoing the only step brings the document back to the state of the file, so the gray
        // mark and the modified flag go together.
        editor.action("actionUndo")->trigger();
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("DejaVu Serif"));
        QVERIFY(!grayRow(tab, 1));
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(!editor.button("pushButton_revertFont")->isEnabled());
        QCOMPARE(tab->preview()->missingClusterCharacters(), QString());

        editor.action("actionRedo")->trigger();
        QVERIFY(grayRow(tab, 1));
        // Revert does not step back in the undo history; it adds a step of its own that puts the
        // file's font back.
        editor.button("pushButton_revertFont")->click();
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("DejaVu Serif"));
        QVERIFY(editor.window->isWindowModified());  // two steps away from the file: replaced, then reverted
        QCOMPARE(editor.action("actionUndo")->text(), QString("Undo Revert font 1"));
        // Takes back the revert alone, so the replacement is in place again for the save below.
        editor.action("actionUndo")->trigger();
        QVERIFY(grayRow(tab, 1));

        editor.action("actionSave")->trigger();
        // The save is still running when trigger() returns; the checks below need its result.
        QVERIFY(editor.waitIdle());
        QVERIFY(!editor.window->isWindowModified());
        // The saved font is now the file's own, so the row loses its mark and there is nothing
        // left to revert to.
        QVERIFY(!grayRow(tab, 1));
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("Gauge Digits"));
        QCOMPARE(tab->selectedFont(), 1);  // the selection survives the save
        QVERIFY(!editor.button("pushButton_revertFont")->isEnabled());
        // Reads the theme back from disk, so the bytes written are checked and not just what the
        // table shows. Font 0 must come through unchanged.
        const std::vector<QByteArray> saved = fontsOf(theme);
        QCOMPARE(int(saved.size()), 2);
        QVERIFY(saved[0] == systemFont(0));
        QVERIFY(saved[1] == fileBytes(m_digits));
    }

    void aFileThatIsNoFontIsRefused()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("refused.vbf")));
        FontsTab *tab = showFonts(editor);
        tab->table()->selectRow(0);
        // The name ends in .ttf on purpose: the content has to be what gets the file refused.
        const QString text = path("notes.ttf");
        testsupport::writeText(fixture::toPath(text), "not a font, only text");
        // Two dialogs follow one click, the file choice and then the error message, and both
        // answers must be queued before it.
        editor.dialogs.expectFile(text);
        editor.dialogs.expectMessage();
        editor.button("pushButton_replaceFont")->click();
        QVERIFY(editor.dialogs.allAnswered());
        QCOMPARE(editor.dialogs.messages.value(0), text + ": not a TrueType or OpenType font");
        QCOMPARE(editor.status(), QString("Replace error"));
        QVERIFY(!editor.window->isWindowModified());
        // A refused file must leave no undo step, not even an empty one.
        QVERIFY(!editor.action("actionUndo")->isEnabled());
        QCOMPARE(cell(tab, 0, FontTableModel::Family), QString("DejaVu Sans"));
    }

    void aDroppedFontReplacesTheSelectedOne()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("dropped.vbf")));
        FontsTab *tab = showFonts(editor);

        // Nothing selected: the drop is taken, and the user told what is missing.
        tab->table()->clearSelection();
        QCOMPARE(tab->preview()->message(), QString("Select a font"));
        QVERIFY(!editor.button("pushButton_replaceFont")->isEnabled());
        editor.dialogs.expectMessage();
        // dropFile() tells whether the tab took the drop. The tab acts on it later, so the result
        // is waited for and not checked at once.
        QVERIFY(dropFile(tab, m_digits));
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QCOMPARE(editor.dialogs.messages.value(0), QString("Select a font"));

        tab->table()->selectRow(0);
        QVERIFY(dropFile(tab, m_digits));
        // A successful drop shows no dialog, so the changed cell is the sign that it is done.
        QVERIFY(waitFor([&] { return cell(tab, 0, FontTableModel::Family) == "Gauge Digits"; }));
        QVERIFY(grayRow(tab, 0));
        QCOMPARE(editor.action("actionUndo")->text(), QString("Undo Replace font 0 (Gauge Digits Bold)"));

        // Other files are not the tab's (a theme goes on to the window, which opens it; a picture nobody takes here).
        const QString picture = path("dropped.png");
        testsupport::writeText(fixture::toPath(picture), "png");
        QVERIFY(!dropFile(tab, picture));
        // The undo text is still that of the earlier drop, so the picture added no step.
        QCOMPARE(editor.action("actionUndo")->text(), QString("Undo Replace font 0 (Gauge Digits Bold)"));
    }

    void exportsOneFontAndAllFonts()
    {
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("exported.vbf")));
        FontsTab *tab = showFonts(editor);
        tab->table()->selectRow(1);
        // The replacement is not saved, so the export below can get font 1 only from the open
        // document, not from the theme file.
        replaceThroughDialog(editor, m_digits);

        const QString folder = path("fonts");
        QDir().mkpath(folder);
        editor.dialogs.expectFile(folder);
        editor.button("pushButton_exportAllFonts")->click();
        QVERIFY(editor.dialogs.allAnswered());
        QCOMPARE(editor.status(), "Exported 2 fonts to " + QDir::toNativeSeparators(folder));
        // Export of all names each file by the font's index, so two fonts with the same family and
        // style cannot overwrite each other.
        QVERIFY(fileBytes(folder + "/0.ttf") == systemFont(0));
        QVERIFY(fileBytes(folder + "/1.ttf") == fileBytes(m_digits));  // what the document now holds

        tab->table()->selectRow(0);
        QString proposed;
        const QString one = path("one.ttf");
        // `proposed` receives the name the dialog offers, here family, style and extension:
        // "DejaVu Sans", "Book" and ".ttf".
        editor.dialogs.expectFile(one, &proposed);
        editor.button("pushButton_exportFont")->click();
        QVERIFY(editor.dialogs.allAnswered());
        QCOMPARE(proposed, QString("DejaVu Sans Book.ttf"));
        QVERIFY(fileBytes(one) == systemFont(0));
        QCOMPARE(editor.status(), "Exported font 0 to " + QDir::toNativeSeparators(one));
    }

    void aFontItemThatIsNoFontShowsWhy()
    {
        const QString theme = copyOfSample("junk.vbf");
        {
            // The block ends the life of the opened theme before the editor opens the same path.
            Theme::OpenedTheme opened = Theme::openTheme(fixture::toPath(theme));
            // The editor refuses such bytes, so they are set directly as the replacement, with
            // empty facts, and packed into the file.
            opened.fonts[1].replacement =
                std::make_shared<Theme::LoadedFont>(Theme::LoadedFont{{'j', 'u', 'n', 'k'}, {}});
            Theme::packVBF(opened.vbf, opened.pictures, opened.fonts, opened.header, fixture::toPath(theme));
        }
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        FontsTab *tab = showFonts(editor);
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("Not a font"));
        // The glyph count of an unreadable font is left empty, not shown as 0.
        QCOMPARE(cell(tab, 1, FontTableModel::Glyphs), QString());
        QCOMPARE(tab->table()->model()->index(1, FontTableModel::Family).data(Qt::ToolTipRole).toString(),
                 QString("not a TrueType or OpenType font"));
        tab->table()->selectRow(1);
        QVERIFY(!tab->preview()->hasFont());
        QCOMPARE(tab->preview()->message(), QString("Font 1 cannot be shown: not a TrueType or OpenType font"));
        // It can still be replaced by a real font.
        replaceThroughDialog(editor, m_digits);
        QCOMPARE(cell(tab, 1, FontTableModel::Family), QString("Gauge Digits"));
    }

    void aThemeWithoutFonts()
    {
        const QString theme = path("fontless.vbf");
        // The second number is the count of fonts, here none.
        Theme::writeSampleTheme(fixture::toPath(theme), {kPictures, 0, 2});
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        FontsTab *tab = showFonts(editor);
        // An open theme enables the tab even without fonts; only the buttons that need a font stay
        // disabled.
        QVERIFY(tab->isEnabled());
        QCOMPARE(tab->table()->model()->rowCount(), 0);
        QCOMPARE(tab->preview()->message(), QString("This theme has no fonts"));
        QVERIFY(!editor.button("pushButton_exportAllFonts")->isEnabled());
        QVERIFY(!editor.button("pushButton_replaceFont")->isEnabled());
    }

    void aComparisonMarksTheFontsThatDiffer()
    {
        const QString other = path("other.vbf");
        {
            Theme::OpenedTheme opened = Theme::openTheme(fixture::toPath(m_sample));
            const std::vector<uint8_t> digits = testsupport::readFile(fixture::toPath(m_digits));
            // The other theme is the sample with font 1 replaced, so a comparison with a plain
            // copy must mark row 1 and leave row 0 empty.
            opened.fonts[1].replacement =
                std::make_shared<Theme::LoadedFont>(Theme::LoadedFont{digits, Theme::readFontFacts(digits)});
            Theme::packVBF(opened.vbf, opened.pictures, opened.fonts, opened.header, fixture::toPath(other));
        }
        EditorHarness editor;
        QVERIFY(editor.open(copyOfSample("compared.vbf")));
        FontsTab *tab = showFonts(editor);
        editor.dialogs.expectFile(other);
        editor.action("actionCompareWith")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(!tab->table()->isColumnHidden(FontTableModel::Changed));
        QCOMPARE(cell(tab, 0, FontTableModel::Changed), QString());
        QCOMPARE(cell(tab, 1, FontTableModel::Changed), QString("changed"));
        QCOMPARE(tab->table()->model()->index(1, FontTableModel::Changed).data(Qt::ToolTipRole).toString(),
                 QString("In other.vbf: Gauge Digits Bold"));

        // Both themes hold two fonts, so neither has one the other lacks.
        QVERIFY(!tab->findChild<QLabel *>("label_fontsOnlyThere")->isVisible());

        editor.action("actionCompareClear")->trigger();
        QVERIFY(tab->table()->isColumnHidden(FontTableModel::Changed));
        QCOMPARE(cell(tab, 1, FontTableModel::Changed), QString());

        // A font only the other theme has is named beneath the table.
        const QString more = path("more.vbf");
        // Three fonts against the document's two: fonts 0 and 1 are the same in both and get no
        // mark, while font 2 has no row in the table and appears in the label.
        Theme::writeSampleTheme(fixture::toPath(more), {kPictures, 3, 2});
        editor.dialogs.expectFile(more);
        editor.action("actionCompareWith")->trigger();
        QVERIFY(editor.waitIdle());
        QLabel *onlyThere = tab->findChild<QLabel *>("label_fontsOnlyThere");
        QVERIFY(onlyThere->isVisible());
        QCOMPARE(onlyThere->text(), QString("Only in more.vbf: Font 2: DejaVu Sans Mono Book"));
        QCOMPARE(cell(tab, 1, FontTableModel::Changed), QString());
    }
};

// Supplies main() with an application object, which widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(MainWindowFontsTest)
#include "MainWindowFontsTest.moc"
