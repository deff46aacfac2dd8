// Long tasks driven through the real window: the progress bar with the picture's name and Cancel while they run,
// every action off meanwhile, what a cancelled export, folder import and open leave, and Quit during a task.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

#include "EditorHarness.h"
#include "ExportPath.h"
#include "TaskHold.h"
#include "ThemeFixture.h"
#include "WorkerGate.h"

namespace {

constexpr int kPictures = 30;
// The report at which the tests hold a task: the pictures before it are handled, it and those after it are not.
constexpr int kHeldAt = 3;
const char *const kEditedWidth = "4321";

QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Whether each of the window's actions is enabled, by object name; Exit and About stay available whatever runs.
std::map<QString, bool> actionStates(const EditorHarness &editor)
{
    std::map<QString, bool> states;
    for (QAction *action : editor.window->findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (name.startsWith("action") && name != "actionExit" && name != "actionAbout" &&
            name != "actionClearRecentFiles")
            states[name] = action->isEnabled();
    }
    return states;
}

}  // namespace

class MainWindowTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_sample;
    QString m_other;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // An empty folder for an export (the folder dialog takes only folders that exist).
    QString newFolder(const QString &name) const
    {
        const QString folder = path(name);
        return QDir().mkpath(folder) ? folder : QString();
    }

    QProgressBar *progressBar(const EditorHarness &editor) const
    {
        return editor.window->findChild<QProgressBar *>("progressBar_task");
    }

    QString taskPicture(const EditorHarness &editor) const { return editor.label("label_taskPicture")->toolTip(); }

    // Runs `start`, which starts a task; holds the task at `report` (counted from 0), runs `whileHeld` there, presses
    // Cancel and waits until the task has ended.
    static bool cancelAtReport(
        EditorHarness &editor, WorkerGate &gate, int report, const std::function<void()> &start,
        const std::function<bool()> &whileHeld = [] { return true; })
    {
        holdAtReport(editor, gate, report);
        start();
        const bool held = waitFor([&] { return gate.hasArrived(); }) && whileHeld();
        editor.button("pushButton_cancelTask")->click();
        gate.open();
        return held && editor.waitIdle() && !gate.timedOut();
    }

    // Starts Export all images as BMP into `folder`.
    static void startExport(EditorHarness &editor, const QString &folder)
    {
        editor.dialogs.expectChoice("BMP");
        editor.dialogs.expectFile(folder);
        editor.button("pushButton_exportAll")->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures);
        m_other = fixture::writeSample(path("other.vbf"), kPictures, 9);
    }

    void cancelledExportKeepsWhatItWroteAndSaysSo()
    {
        WorkerGate gate;  // outlives the window, whose task waits at it
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        QVERIFY(editor.open(m_other));  // something in Open Recent
        const std::map<QString, bool> before = actionStates(editor);
        QVERIFY(editor.menu("menu_OpenRecent")->isEnabled());
        const QString folder = newFolder("cancelled");
        QVERIFY(!folder.isEmpty());
        QVERIFY(!progressBar(editor)->isVisible());

        holdAtReport(editor, gate, kHeldAt);
        startExport(editor, folder);
        QVERIFY(waitFor([&] { return gate.hasArrived(); }));
        // While it runs: the bar, the picture at hand and Cancel show; every action is off, none silently ignored.
        const QString held = QString("Processing %1 of %2").arg(kHeldAt + 1).arg(kPictures);
        QVERIFY(waitFor([&] { return taskPicture(editor) == editor.pictureName(kHeldAt) && editor.status() == held; }));
        QVERIFY(progressBar(editor)->isVisible());
        QCOMPARE(progressBar(editor)->value(), kHeldAt + 1);
        QCOMPARE(progressBar(editor)->maximum(), kPictures);
        QVERIFY(editor.label("label_taskPicture")->isVisible());
        QVERIFY(!editor.label("label_taskPicture")->text().isEmpty());
        QPushButton *cancel = editor.button("pushButton_cancelTask");
        QVERIFY(cancel->isVisible() && cancel->isEnabled());
        for (const auto &state : actionStates(editor))
            QVERIFY2(!state.second, qPrintable(state.first));
        QVERIFY(!editor.menu("menu_OpenRecent")->isEnabled());
        QVERIFY(!editor.button("pushButton_exportAll")->isEnabled());

        cancel->click();
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(editor.status(), QString("Cancelling..."));
        gate.open();
        QVERIFY(editor.waitIdle());

        // The pictures before the cancel are written, the others not.
        QStringList written;
        for (int index = 0; index < kHeldAt; ++index)
            written << QString::fromStdString(
                Theme::exportRelativePath(editor.pictureName(index).toStdString(), index, ".bmp").generic_string());
        written.sort();
        QCOMPARE(filesIn(folder), written);
        QCOMPARE(editor.status(), QString("Export cancelled: %1 of %2 pictures written to %3")
                                      .arg(kHeldAt)
                                      .arg(kPictures)
                                      .arg(QDir::toNativeSeparators(folder)));
        QVERIFY(!progressBar(editor)->isVisible());
        QVERIFY(!cancel->isVisible());
        QVERIFY(!editor.label("label_taskPicture")->isVisible());
        QVERIFY(actionStates(editor) == before);
        QVERIFY(editor.menu("menu_OpenRecent")->isEnabled());
        QVERIFY(!gate.timedOut());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void cancelledImportAndOpenChangeNothing()
    {
        WorkerGate importGate;
        WorkerGate openGate;
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        const QString folder = newFolder("edited");
        startExport(editor, folder);
        QVERIFY(editor.waitIdle());
        // Every file differs from its picture: a whole import would replace them all.
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QImage image(it.next());
            image.invertPixels();
            QVERIFY(image.save(it.filePath(), "BMP"));
        }
        // An edit before the tasks: it stays, and so does its place in the undo history.
        QVERIFY(editor.editCell(0, 0, kEditedWidth));
        const QString title = editor.window->windowTitle();
        QAction *undo = editor.action("actionUndo");
        const QString undoText = undo->text();
        QVERIFY(undo->isEnabled());

        editor.dialogs.expectFile(folder);
        QVERIFY(cancelAtReport(editor, importGate, kHeldAt, [&] { editor.action("actionImportFolder")->trigger(); }));
        QCOMPARE(editor.status(), QString("Import cancelled: no picture changed"));
        QCOMPARE(undo->text(), undoText);
        QVERIFY(undo->isEnabled());
        for (int index = 0; index < kPictures; ++index)
            QVERIFY2(!editor.pictureBackground(index).isOpaque(), qPrintable(QString::number(index)));

        // Open asks about the edit first; Discard, then a cancelled open: the document is still the edited one.
        editor.dialogs.expectQuestion(QMessageBox::Discard);
        editor.dialogs.expectFile(m_other);
        QVERIFY(cancelAtReport(
            editor, openGate, kHeldAt, [&] { editor.action("actionOpen")->trigger(); },
            [&] { return waitFor([&] { return editor.label("label_taskPicture")->text().endsWith(".eif"); }); }));
        QCOMPARE(editor.status(), QString("Open cancelled"));
        QCOMPARE(editor.window->windowTitle(), title);
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.cell(0, 0), QString(kEditedWidth));
        QCOMPARE(undo->text(), undoText);
        QCOMPARE(editor.pictureRows(), kPictures);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // A save stopped while it writes the palette group of a replaced picture: the file stays as it was, the document
    // keeps its edit, unsaved.
    void cancelledSaveLeavesTheFileAsItWas()
    {
        const QString theme = path("saved.vbf");
        QVERIFY(QFile::copy(m_sample, theme));
        const fixture::ThemeContent content = fixture::load(theme);
        std::map<uint16_t, std::vector<int>> groups;
        for (const auto &entry : content.pictures)
            if (entry.second.paletteCrc != 0)
                groups[entry.second.paletteCrc].push_back(entry.first);
        int grouped = -1;
        for (const auto &group : groups)
            if (group.second.size() >= 2)
                grouped = group.second.front();
        QVERIFY2(grouped >= 0, "the sample theme has no palette group of two or more pictures");
        const Theme::PictureRecord &record = content.pictures.at(grouped);
        const QString bmp = path("grouped.bmp");
        fixture::writeBmp(bmp, record.width, record.height, fixture::shuffledPixels(content.pictures, grouped));
        QFile file(theme);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        WorkerGate gate;  // outlives the window, whose task waits at it
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        editor.select(grouped);
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.window->isWindowModified());

        QVERIFY(cancelAtReport(editor, gate, 0, [&] { editor.action("actionSave")->trigger(); }));
        QCOMPARE(editor.status(), QString("Save cancelled: nothing was written"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        QVERIFY(editor.window->isWindowModified());
        QVERIFY(editor.pictureBackground(grouped).isOpaque());  // still replaced
        QVERIFY(editor.action("actionSave")->isEnabled());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    // Closing the window during a task asks whether to cancel it; each answer does what it says.
    void closingDuringATaskAsksWhetherToCancelIt()
    {
        WorkerGate keepGate;
        WorkerGate quitGate;
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));

        // Keep Working: the task runs to its end, the window stays.
        const QString kept = newFolder("kept");
        holdAtReport(editor, keepGate, kHeldAt);
        startExport(editor, kept);
        QVERIFY(waitFor([&] { return keepGate.hasArrived(); }));
        editor.dialogs.expectChoice("Keep Working");
        QVERIFY(!editor.window->close());
        QVERIFY(editor.dialogs.allAnswered());
        QCOMPARE(editor.dialogs.choices.last(),
                 QString("A task is still running.: Cancel Task and Quit|Keep Working default Keep Working"));
        keepGate.open();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.window->isVisible());
        QCOMPARE(filesIn(kept).size(), kPictures);
        QVERIFY(editor.status().startsWith(QString("Exported %1 pictures").arg(kPictures)));

        // Cancel Task and Quit: the task stops at the next picture, then the window closes.
        const QString cancelled = newFolder("quit");
        holdAtReport(editor, quitGate, kHeldAt);
        startExport(editor, cancelled);
        QVERIFY(waitFor([&] { return quitGate.hasArrived(); }));
        editor.dialogs.expectChoice("Cancel Task and Quit");
        QVERIFY(!editor.window->close());
        QVERIFY(editor.window->isVisible());  // not before the task has stopped
        QCOMPARE(editor.status(), QString("Cancelling..."));
        QVERIFY(!editor.button("pushButton_cancelTask")->isEnabled());
        // Asked once: closing again while it stops asks nothing more.
        QVERIFY(!editor.window->close());
        quitGate.open();
        QVERIFY(waitFor([&] { return !editor.window->isVisible(); }));
        QCOMPARE(filesIn(cancelled).size(), kHeldAt);
        QVERIFY(editor.status().startsWith("Export cancelled"));
        QCOMPARE(editor.dialogs.choices.size(), 4);  // two BMP choices and two answers to the question
        QVERIFY(!keepGate.timedOut() && !quitGate.timedOut());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(MainWindowTaskTest)
#include "MainWindowTaskTest.moc"
