// The question before every way of leaving a document that holds unsaved changes (Close, Open, Exit, closing the
// window) and what each answer does, driven through the real actions and the real question box.

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "EditorHarness.h"
#include "TaskHold.h"
#include "TestFiles.h"
#include "ThemeFixture.h"

namespace {

const int kPictures = 12;
// Typed into a width cell as text. The stay checks compare it as this same text and the saved file
// is compared with the number 4321, so the two values have to change together.
const char *const kEditedWidth = "4321";

// Answers that are not matched fall through to Save. That covers "Save fails" as well, which
// presses the same button; the failure itself comes from the removed folder.
QMessageBox::StandardButton buttonOf(const QString &answer)
{
    if (answer == "Discard")
        return QMessageBox::Discard;
    if (answer == "Cancel")
        return QMessageBox::Cancel;
    return QMessageBox::Save;
}

}  // namespace

// Each data row edits a private copy of the sample, queues the dialog answers, leaves through
// leave() and then judges the result with the predicate from leftBy(). The same predicate serves
// both outcomes: it must become true when the answer lets the action go on, and must still be
// false once the window is idle when it does not.
class MainWindowUnsavedChangesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;
    QString m_other;
    // Raised before use, so the first folder is case1. A new number per copy keeps a row clear of
    // a file that an earlier row has saved or removed.
    int m_case = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A copy of the sample in a folder of its own (a failing save takes the folder away).
    QString freshCopy()
    {
        // The folder has to exist before the copy, because QFile::copy does not create it. A
        // failed copy gives an empty path instead of the name of a file that is not there.
        const QString folder = path(QString("case%1").arg(++m_case));
        QDir().mkpath(folder);
        const QString copy = folder + "/theme.vbf";
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    // Leaves the document the way `action` names.
    static void leave(EditorHarness &editor, const QString &action)
    {
        // Names other than these three, such as "window close", end in the final branch and close
        // the window itself.
        if (action == "Close")
            editor.action("actionClose")->trigger();
        else if (action == "Open")
            editor.action("actionOpen")->trigger();
        else if (action == "Exit")
            editor.action("actionExit")->trigger();
        else
            editor.window->close();
    }

    // Whether the window did what `action` asks for.
    std::function<bool()> leftBy(EditorHarness &editor, const QString &action) const
    {
        // The returned predicates hold the editor by reference, so they must not be called after
        // it is gone. An empty table alone would not prove the close, so Save must be disabled
        // too.
        if (action == "Close")
            return [&editor] { return editor.pictureRows() == 0 && !editor.action("actionSave")->isEnabled(); };
        if (action == "Open")
            return [&editor] {
                // windowTitle() returns the raw text, in which Qt keeps the [*] placeholder
                // whether or not the window is modified. The marker is therefore checked
                // separately through isWindowModified().
                return editor.window->windowTitle() == "Velquor IPC Editor - other.vbf[*]" &&
                       editor.action("actionClose")->isEnabled();
            };
        if (action == "Exit")
            return [] { return EditorHarness::takeQuitRequest(); };
        return [&editor] { return !editor.window->isVisible(); };
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, which all depend on these two
        // samples.
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures);
        m_other = fixture::writeSample(path("other.vbf"), 4, 3);
    }

    void everyWayOfLeavingAsksFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        // Four actions times four answers give 16 rows, named like "Close, Save fails".
        for (const char *action : {"Close", "Open", "Exit", "window close"})
            for (const char *answer : {"Save", "Save fails", "Discard", "Cancel"})
                QTest::addRow("%s, %s", action, answer) << QString(action) << QString(answer);
    }

    void everyWayOfLeavingAsksFirst()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        const QString theme = freshCopy();
        // Taken before the edit, so that after Discard or Cancel the file can be compared byte for
        // byte.
        const std::vector<uint8_t> before = testsupport::readFile(fixture::toPath(theme));
        EditorHarness editor;
        QVERIFY(editor.open(theme));
        QVERIFY(editor.editCell(1, 0, kEditedWidth));
        QVERIFY(editor.window->isWindowModified());
        const QString title = editor.window->windowTitle();

        // The folder goes only after the theme has been opened and edited. Removed earlier, it
        // would make the opening fail instead of the save.
        const bool saveFails = answer == "Save fails";
        if (saveFails)
            QVERIFY(QDir(QFileInfo(theme).path()).removeRecursively());
        // False for both "Cancel" and "Save fails": a save that did not succeed must hold the
        // action back just as a refusal does.
        const bool goesOn = answer == "Save" || answer == "Discard";
        // Answers are queued before leave(), in the order the boxes appear: the question, then the
        // error box if the save fails, then the file dialog. The last is queued only when the
        // action goes on, since Open must not ask for a file after Cancel or a failed save.
        editor.dialogs.expectQuestion(buttonOf(answer));
        if (saveFails)
            editor.dialogs.expectMessage();
        if (action == "Open" && goesOn)
            editor.dialogs.expectFile(m_other);
        leave(editor, action);

        const std::function<bool()> left = leftBy(editor, action);
        if (goesOn) {
            // The action may finish after leave() has returned, so both the dialogs and the result
            // are polled.
            QVERIFY(waitFor([&] { return editor.dialogs.allAnswered() && left(); }));
        } else {
            // Nothing of the document is lost: the window, the edit, the title, the marker.
            QVERIFY(editor.waitIdle());
            QVERIFY(!left());
            QVERIFY(editor.window->isVisible());
            QCOMPARE(editor.window->windowTitle(), title);
            QVERIFY(editor.window->isWindowModified());
            QCOMPARE(editor.cell(1, 0), QString(kEditedWidth));
        }
        QCOMPARE(editor.dialogs.messages.value(0), QString("The theme has unsaved changes."));
        QCOMPARE(editor.dialogs.details.value(0), QString("Do you want to save them?"));
        // Comparing the whole list also proves that the question came exactly once, with these
        // buttons and Save as the default.
        QCOMPARE(editor.dialogs.questions, QStringList{"Cancel|Discard|Save default Save"});
        for (const QString &boxTitle : editor.dialogs.titles)
            QCOMPARE(boxTitle, QString("Velquor IPC Editor"));
        QVERIFY(editor.dialogs.unexpected.isEmpty());

        if (answer == "Save") {
            // Reads the file back from disk: entry 1 is the row that was edited, and its width is
            // now a number.
            QCOMPARE(fixture::load(theme).header.at(1).width, 4321u);
        } else if (saveFails) {
            // Message 0 was the question, so the save error is the second one.
            QVERIFY2(editor.dialogs.messages.value(1).startsWith("Save VBF error. "),
                     qPrintable(editor.dialogs.messages.value(1)));
            QCOMPARE(editor.status(), QString("Pack error"));
        } else {
            QVERIFY(testsupport::readFile(fixture::toPath(theme)) == before);
        }
    }

    void nothingIsAskedWithoutUnsavedChanges()
    {
        // A new editor for each action, because the previous one may have closed its window or
        // document. The action name is passed as the failure text, as there are no data rows to
        // tell the cases apart.
        for (const char *action : {"Close", "Open", "Exit", "window close"}) {
            EditorHarness editor;
            QVERIFY(editor.open(m_sample));
            if (QString(action) == "Open")
                editor.dialogs.expectFile(m_other);
            leave(editor, action);
            const std::function<bool()> left = leftBy(editor, action);
            QVERIFY2(waitFor([&] { return editor.dialogs.allAnswered() && left(); }), action);
            QVERIFY2(editor.dialogs.unexpected.isEmpty(), action);
            QVERIFY2(editor.dialogs.messages.isEmpty(), action);
        }
    }

    // Closing during a task and cancelling it: the question about the edits still comes, once the task has stopped,
    // and its Cancel keeps the window and the edits.
    void closingDuringATaskAsksAboutTheEditsOnceItHasStopped()
    {
        WorkerGate gate;  // outlives the window, whose task waits at it
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        QVERIFY(editor.editCell(0, 0, kEditedWidth));
        const QString folder = path("exported");
        QVERIFY(QDir().mkpath(folder));
        // Stops the export at a report, so that it is certainly still running when the window is
        // closed below.
        holdAtReport(editor, gate, 2);
        editor.dialogs.expectChoice("BMP");
        editor.dialogs.expectFile(folder);
        editor.button("pushButton_exportAll")->click();
        QVERIFY(waitFor([&] { return gate.hasArrived(); }));

        // The box about the running task comes first and the one about the edits second.
        editor.dialogs.expectChoice("Cancel Task and Quit");
        editor.dialogs.expectQuestion(QMessageBox::Cancel);
        // The close is refused at this point because the task has yet to stop; the question about
        // the edits follows after gate.open().
        QVERIFY(!editor.window->close());
        QVERIFY(editor.dialogs.questions.isEmpty());  // not while the export runs
        gate.open();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.dialogs.questions.size(), 1);
        QCOMPARE(editor.dialogs.messages.value(0), QString("The theme has unsaved changes."));
        QVERIFY(editor.status().startsWith("Export cancelled"));
        QVERIFY(editor.window->isVisible());
        QCOMPARE(editor.cell(0, 0), QString(kEditedWidth));
        QVERIFY(!gate.timedOut());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(MainWindowUnsavedChangesTest)
#include "MainWindowUnsavedChangesTest.moc"
