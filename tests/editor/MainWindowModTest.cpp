// File > Apply Mod... and File > Export Changes as Mod..., driven through the real window and its dialogs: a mod made
// by the command-line tool applied as one undo step (and saved as the tool would apply it), a mod that conflicts with
// another version of the theme refused or applied in part, and the document's changes exported (its unsaved edits
// against the file it was opened from, or everything against a stock file the user picks).

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "EditorHarness.h"
#include "EifConverter.h"
#include "ImageSection.h"
#include "ModPackage.h"
#include "PictureArchive.h"
#include "TestFiles.h"
#include "TestFonts.h"
#include "ThemeDiff.h"
#include "ThemeFixture.h"
#include "VbfFile.h"

namespace {

const int kPictures = 40;
const int kEditedRow = 4;
const int kColumnX = 2;

int runTool(const QStringList &arguments) { return fixture::runProgram(CLUSTERTOOL_PROGRAM, arguments); }

// Rewrites the theme at `path` with `edit` applied to its container.
void rewrite(const QString &path, const std::function<void(VbfFile &vbf, ImageSection &section)> &edit)
{
    VbfFile vbf;
    vbf.OpenFile(fixture::toPath(path), [](const std::string &) {});
    std::vector<uint8_t> blob;
    vbf.GetSectionRaw(1, blob);
    ImageSection section;
    section.Parse(blob);
    edit(vbf, section);
    section.SaveToVector(blob);
    vbf.ReplaceSectionRaw(1, blob);
    vbf.SaveToFile(fixture::toPath(path));
}

bool sameTheme(const QString &a, const QString &b) { return fixture::compareFiles(a, b).same(); }

}  // namespace

class MainWindowModTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;
    QString m_modded;  // the sample with a 32-bit picture, object X of row kEditedRow and font 1 changed
    QString m_mod;     // the tool's mod of the two
    QString m_other;   // another version: other code in section 0, the mod's picture of another size
    int m_picture = -1;
    std::vector<uint8_t> m_newPixels;
    QString m_oldX;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The answer to the mod's details dialog: `name` (kept as proposed when null) and `author` typed in, then OK or
    // Cancel. `proposed` receives the name the dialog started with.
    void answerDetails(EditorHarness &editor, const QString &name, const QString &author, bool accept,
                       QString *proposed = nullptr)
    {
        editor.dialogs.expect([=](QWidget *widget) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            auto *nameEdit = widget->findChild<QLineEdit *>("lineEdit_modName");
            auto *authorEdit = widget->findChild<QLineEdit *>("lineEdit_modAuthor");
            auto *description = widget->findChild<QPlainTextEdit *>("plainTextEdit_modDescription");
            if (dialog == nullptr || nameEdit == nullptr || authorEdit == nullptr || description == nullptr) {
                widget->close();
                return;
            }
            if (proposed != nullptr)
                *proposed = nameEdit->text();
            if (!name.isNull())
                nameEdit->setText(name);
            authorEdit->setText(author);
            description->setPlainText("Made in a test");
            accept ? dialog->accept() : dialog->reject();
        });
    }

    // Applies `mod` through the action and its file dialog; `answers` queues the answers to the dialogs that follow.
    void applyMod(EditorHarness &editor, const QString &mod, const std::function<void()> &answers = {})
    {
        editor.dialogs.expectFile(mod);
        if (answers)
            answers();
        editor.action("actionApplyMod")->trigger();
        QVERIFY(editor.waitIdle());
    }

    // The step that Undo would take back, "" when there is none.
    static QString undoStep(EditorHarness &editor)
    {
        QAction *undo = editor.action("actionUndo");
        return undo->isEnabled() ? undo->text() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 5);
        const fixture::ThemeContent content = fixture::load(m_sample);
        m_picture = fixture::firstOfType(content, 14);
        QVERIFY(m_picture >= 0);
        const Theme::PictureRecord &record = content.pictures.at(m_picture);
        m_newPixels = fixture::shuffledPixels(content.pictures, m_picture);
        fixture::writeBmp(path("new.bmp"), record.width, record.height, m_newPixels);
        m_oldX = QString::number(content.header.at(kEditedRow).x);

        m_modded = path("modded.vbf");
        QCOMPARE(runTool({"replace", m_sample, m_modded, "#" + QString::number(m_picture), path("new.bmp")}), 0);
        rewrite(m_modded, [](VbfFile &, ImageSection &section) {
            section.header.at(kEditedRow).x += 10;
            section.ttfSections.at(1).data = testsupport::makeTestFont();
        });
        m_mod = path("mod.zip");
        QCOMPARE(runTool({"mod", "create", m_sample, m_modded, m_mod, "--name", "Red"}), 0);

        m_other = path("other.vbf");
        QVERIFY(QFile::copy(m_sample, m_other));
        const std::string name = record.name;
        const uint32_t width = record.width + 3u, height = record.height;
        rewrite(m_other, [&](VbfFile &vbf, ImageSection &section) {
            vbf.ReplaceSectionRaw(0, std::vector<uint8_t>(1000, 0xC0));
            auto picture = EIF::EifConverter::makeEif(14);
            picture->setRgbaData(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 77));
            Theme::CompressAndReplaceEIF(section, m_picture, picture->getEifData(), name);
        });
    }

    void actionsNeedADocument()
    {
        EditorHarness editor;
        QVERIFY(!editor.action("actionExportMod")->isEnabled());
        QVERIFY(!editor.action("actionApplyMod")->isEnabled());
        const QList<QAction *> file = editor.menu("menu")->actions();
        QVERIFY(file.indexOf(editor.action("actionCompareWith")) < file.indexOf(editor.action("actionExportMod")));
        QCOMPARE(file.indexOf(editor.action("actionApplyMod")), file.indexOf(editor.action("actionExportMod")) + 1);
        QCOMPARE(editor.action("actionExportMod")->text(), QString("Export Changes as Mod..."));
        QCOMPARE(editor.action("actionApplyMod")->text(), QString("Apply Mod..."));
        QVERIFY(editor.open(m_sample));
        QVERIFY(editor.action("actionExportMod")->isEnabled());
        QVERIFY(editor.action("actionApplyMod")->isEnabled());
    }

    // Applied to the stock theme it was made on, the mod changes the picture, the object and the font in one undo step;
    // the saved file is what the tool's apply writes.
    void applyIsOneUndoStep()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        applyMod(editor, m_mod);
        QCOMPARE(editor.dialogs.fileDialogs.last(), QString("Apply Mod | Mod package (*.zip)"));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        QCOMPARE(editor.status(), QString("Applied the mod \"Red\": 3 changes"));
        QCOMPARE(undoStep(editor), QString("Undo Apply mod Red"));
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.pictureBackground(m_picture).color(), QColor(Qt::gray));
        QCOMPARE(editor.cell(kEditedRow, kColumnX), QString::number(m_oldX.toUInt() + 10));

        editor.action("actionUndo")->trigger();
        QCOMPARE(undoStep(editor), QString());
        QCOMPARE(editor.pictureBackground(m_picture).style(), Qt::NoBrush);
        QCOMPARE(editor.cell(kEditedRow, kColumnX), m_oldX);
        QVERIFY(!editor.window->isWindowModified());
        editor.action("actionRedo")->trigger();
        QCOMPARE(editor.pictureBackground(m_picture).color(), QColor(Qt::gray));
        QCOMPARE(editor.cell(kEditedRow, kColumnX), QString::number(m_oldX.toUInt() + 10));

        // Applied again, the mod finds every change there already: no second step.
        applyMod(editor, m_mod);
        QCOMPARE(editor.status(),
                 QString("Nothing to change: the theme holds every change of the mod \"Red\" already"));
        editor.action("actionUndo")->trigger();
        QCOMPARE(undoStep(editor), QString());
        editor.action("actionRedo")->trigger();
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        const QString saved = path("saved.vbf");
        editor.dialogs.expectFile(saved);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(runTool({"mod", "apply", m_mod, m_sample, path("tool.vbf")}), 0);
        QVERIFY(sameTheme(saved, path("tool.vbf")));
        QVERIFY(sameTheme(saved, m_modded));

        // Undone after the save, the font goes back to what it was, and a save writes that.
        editor.action("actionUndo")->trigger();
        editor.dialogs.expectFile(saved);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(sameTheme(saved, m_sample));
    }

    // Another version of the theme: the picture of another size conflicts. The summary lists it and offers the rest;
    // Cancel changes nothing, Apply the Rest applies the object and the font.
    void conflictsAreListedWithTheChoiceToApplyTheRest()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_other));
        const fixture::ThemeContent content = fixture::load(m_sample);
        const Theme::PictureRecord &record = content.pictures.at(m_picture);
        const QString conflict = QString("Conflict: picture %1: %2 x %3 in the mod, %4 x %3 in the target")
                                     .arg(QString::fromStdString(record.name))
                                     .arg(record.width)
                                     .arg(record.height)
                                     .arg(record.width + 3);
        applyMod(editor, m_mod, [&] { editor.dialogs.expectChoice("Cancel"); });
        QCOMPARE(editor.dialogs.choices.value(0),
                 "1 of the 3 changes of the mod \"Red\" does not fit this theme. Apply the other 2?\n\n" + conflict +
                     ": Apply the Rest|Cancel default Apply the Rest");
        QCOMPARE(editor.status(), QString("Mod not applied"));
        QCOMPARE(undoStep(editor), QString());

        applyMod(editor, m_mod, [&] { editor.dialogs.expectChoice("Apply the Rest"); });
        QCOMPARE(editor.status(), QString("Applied the mod \"Red\": 2 changes; 1 skipped"));
        QCOMPARE(undoStep(editor), QString("Undo Apply mod Red"));
        QCOMPARE(editor.pictureBackground(m_picture).style(), Qt::NoBrush);
        QCOMPARE(editor.cell(kEditedRow, kColumnX), QString::number(m_oldX.toUInt() + 10));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // A picture that differs from the stock the mod was made on, at the same size, is replaced all the same; the
    // summary says so.
    void aPictureChangedSinceTheStockIsReplacedWithANote()
    {
        const QString changed = path("changed.vbf");
        const fixture::ThemeContent content = fixture::load(m_sample);
        const Theme::PictureRecord &record = content.pictures.at(m_picture);
        fixture::writeBmp(path("plain.bmp"), record.width, record.height,
                          fixture::fewColourPixels(record.width, record.height, 40));
        QCOMPARE(runTool({"replace", m_sample, changed, "#" + QString::number(m_picture), path("plain.bmp")}), 0);
        EditorHarness editor;
        QVERIFY(editor.open(changed));
        applyMod(editor, m_mod, [&] { editor.dialogs.expectMessage(); });
        const QString applied = "Applied the mod \"Red\": 3 changes, 1 with a note";
        QCOMPARE(editor.status(), applied);
        QCOMPARE(editor.dialogs.messages.value(0), applied + ":\n\nNote: picture " +
                                                       QString::fromStdString(record.name) +
                                                       ": differs from the stock this mod was made on");
        QCOMPARE(editor.dialogs.icons.value(0), int(QMessageBox::Information));
        QCOMPARE(editor.pictureBackground(m_picture).color(), QColor(Qt::gray));
    }

    // The unsaved edits, against the file they were made on: the mod holds exactly them, the document stays unsaved,
    // and the tool's apply of the mod to that file gives what a save of the document gives.
    void exportTheUnsavedEdits()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(m_picture);
        editor.dialogs.expectFile(path("new.bmp"));
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.editCell(kEditedRow, kColumnX, "4321"));

        const QString mod = path("mine.zip");
        QString proposedName, proposedFile;
        editor.dialogs.expectChoice("Unsaved Edits");
        answerDetails(editor, "Mine", "Me", true, &proposedName);
        editor.dialogs.expectFile(mod, &proposedFile);
        editor.action("actionExportMod")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        QCOMPARE(editor.dialogs.choices.value(0),
                 QString("Export which changes as a mod?: Against Another File...|Cancel|Unsaved Edits default "
                         "Unsaved Edits"));
        QCOMPARE(proposedName, QString("theme"));
        QCOMPARE(proposedFile, QString("Mine.zip"));
        QCOMPARE(editor.dialogs.fileDialogs.last(), QString("Export Changes as Mod | Mod package (*.zip)"));
        QCOMPARE(editor.status(), QString("Exported 1 picture, 1 object field, 0 fonts to mine.zip"));
        QVERIFY(editor.window->isWindowModified());

        const Theme::ModPackage package = Theme::loadModPackage(fixture::toPath(mod));
        QCOMPARE(QString::fromStdString(package.manifest.name), QString("Mine"));
        QCOMPARE(QString::fromStdString(package.manifest.author), QString("Me"));
        QCOMPARE(QString::fromStdString(package.manifest.description), QString("Made in a test"));
        QCOMPARE(package.manifest.pictures.size(), size_t(1));
        QCOMPARE(package.manifest.objects.size(), size_t(1));
        QCOMPARE(package.manifest.objects[0].row, kEditedRow);
        QCOMPARE(package.manifest.objects[0].to, 4321u);

        const QString saved = path("edited.vbf");
        editor.dialogs.expectFile(saved);
        editor.action("actionSave_As")->trigger();
        QVERIFY(editor.waitIdle());
        QCOMPARE(runTool({"mod", "apply", mod, m_sample, path("applied.vbf")}), 0);
        QVERIFY(sameTheme(saved, path("applied.vbf")));
    }

    // Without unsaved edits the stock file is asked for at once; the mod is the tool's for the same two files. A
    // cancelled details dialog writes nothing.
    void exportAgainstAStockFile()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_modded));
        const QString mod = path("against.zip");
        editor.dialogs.expectFile(m_sample);
        answerDetails(editor, QString(), "", false);
        editor.action("actionExportMod")->trigger();
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QVERIFY(!QFile::exists(mod));

        editor.dialogs.expectFile(m_sample);
        answerDetails(editor, "Red", "", true);
        editor.dialogs.expectFile(mod);
        editor.action("actionExportMod")->trigger();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        QCOMPARE(editor.dialogs.fileDialogs.value(1), QString("Stock Theme the Mod Changes | VBF File (*.vbf)"));
        QCOMPARE(editor.status(), QString("Exported 1 picture, 1 object field, 1 font to against.zip"));
        const Theme::ModManifest ours = Theme::loadModPackage(fixture::toPath(mod)).manifest;
        Theme::ModManifest tools = Theme::loadModPackage(fixture::toPath(m_mod)).manifest;
        tools.created = ours.created;
        tools.description = "Made in a test";
        QCOMPARE(QString::fromStdString(Theme::manifestJson(ours)), QString::fromStdString(Theme::manifestJson(tools)));
    }

    void aPackageThatIsNoModIsRefused()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        const QString broken = path("broken.zip");
        testsupport::writeText(fixture::toPath(broken), "not a zip archive");
        applyMod(editor, broken, [&] { editor.dialogs.expectMessage(); });
        QCOMPARE(editor.dialogs.messages.value(0),
                 fixture::toPath(broken).string().c_str() + QString(": not a zip archive"));
        QCOMPARE(editor.status(), QString("Mod not applied"));
        QCOMPARE(undoStep(editor), QString());
    }
};

QTEST_MAIN(MainWindowModTest)
#include "MainWindowModTest.moc"
