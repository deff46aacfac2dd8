// What a desktop editor is expected to do besides editing: recent files and remembered places shared by windows
// through one settings file, files dropped onto the window and the preview, cell editors that start with the value
// and refuse what a column cannot hold, and the Edit menu.

#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

#include "EditorHarness.h"
#include "TestFiles.h"
#include "ThemeFixture.h"

namespace {

const int kPictures = 20;

// The entries of File > Open Recent as its menu shows them when the File menu opens.
QStringList recentEntries(EditorHarness &editor)
{
    emit editor.menu("menu")->aboutToShow();
    QStringList entries;
    for (QAction *entry : editor.menu("menu_OpenRecent")->actions())
        entries << (entry->isSeparator() ? QString("--") : entry->text());
    return entries;
}

QAction *recentEntry(EditorHarness &editor, const QString &text)
{
    emit editor.menu("menu")->aboutToShow();
    for (QAction *entry : editor.menu("menu_OpenRecent")->actions())
        if (entry->text() == text)
            return entry;
    return nullptr;
}

QWidget *previewViewport(EditorHarness &editor)
{
    auto *area = editor.window->findChild<QScrollArea *>("scrollArea_preview");
    return area ? area->viewport() : nullptr;
}

}  // namespace

class MainWindowDesktopTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;
    fixture::ThemeContent m_content;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString copyOfSample(const QString &name) const
    {
        const QString copy = path(name);
        QFile::remove(copy);
        QDir().mkpath(QFileInfo(copy).path());
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

    // A fresh settings file for windows that share it.
    QString settingsFile(const QString &name) const
    {
        const QString file = path(name + ".ini");
        QFile::remove(file);
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 4);
        m_content = fixture::load(m_sample);
        QVERIFY(m_content.header.size() > 8);
    }

    void recentFilesAreSharedByWindows()
    {
        const QString settings = settingsFile("recent");
        EditorHarness first(settings);
        EditorHarness second(settings);
        QVERIFY(!second.menu("menu_OpenRecent")->isEnabled());

        // Nine files opened: eight are kept, the latest first, numbered for the keyboard.
        QStringList themes;
        for (int i = 1; i <= 9; ++i) {
            themes << copyOfSample(QString("theme%1.vbf").arg(i));
            QVERIFY(first.open(themes.last()));
        }
        QStringList expected;
        for (int i = 9; i >= 2; --i)
            expected << QString("&%1 theme%2.vbf").arg(10 - i).arg(i);
        expected << "--"
                 << "&Clear Menu";
        QCOMPARE(recentEntries(second), expected);
        QVERIFY(second.menu("menu_OpenRecent")->isEnabled());

        // Chosen in the other window, an entry opens there and moves to the top for both.
        recentEntry(second, "&5 theme5.vbf")->trigger();
        QVERIFY(second.waitIdle());
        QCOMPARE(second.window->windowTitle(), QString("Velquor IPC Editor - theme5.vbf[*]"));
        QCOMPARE(recentEntries(first).mid(0, 2), (QStringList{"&1 theme5.vbf", "&2 theme9.vbf"}));

        // A file that went away is taken out when chosen, and the window keeps its document.
        QVERIFY(QFile::remove(themes[8]));
        recentEntry(first, "&2 theme9.vbf")->trigger();
        QVERIFY(first.waitIdle());
        QCOMPARE(first.status(), QDir::toNativeSeparators(themes[8]) + " no longer exists; removed from Open Recent");
        QCOMPARE(first.window->windowTitle(), QString("Velquor IPC Editor - theme9.vbf[*]"));
        QVERIFY(!recentEntries(second).contains("&2 theme9.vbf"));
        QCOMPARE(recentEntries(second).mid(0, 2), (QStringList{"&1 theme5.vbf", "&2 theme8.vbf"}));

        // Clear Menu empties it for every window, and a later window starts with it empty.
        recentEntry(second, "&Clear Menu")->trigger();
        QCOMPARE(recentEntries(first), (QStringList{"--", "&Clear Menu"}));
        QVERIFY(!first.menu("menu_OpenRecent")->isEnabled());
        EditorHarness third(settings);
        QVERIFY(!third.menu("menu_OpenRecent")->isEnabled());
        QVERIFY(first.dialogs.unexpected.isEmpty() && second.dialogs.unexpected.isEmpty());
    }

    void placesAreRememberedForTheNextStart()
    {
        const QString settings = settingsFile("places");
        const QString theme = copyOfSample("places/open/theme.vbf");
        const QString csv = path("places/csv/objects.csv");
        QDir().mkpath(QFileInfo(csv).path());
        QList<int> splitterSizes;
        QSize size;
        {
            EditorHarness editor(settings);
            QVERIFY(editor.open(theme));
            editor.dialogs.expectFile(csv);
            editor.button("pushButton_exportCSV")->click();
            QVERIFY(editor.waitIdle());
            // Within the (small) offscreen screen, which the next start fits the window into.
            editor.window->resize(QSize(900, 640).boundedTo(editor.window->screen()->availableGeometry().size()));
            auto *splitter = editor.window->findChild<QSplitter *>("splitter_images");
            splitter->setSizes({150, splitter->width() - 150});
            QTest::qWait(20);
            splitterSizes = splitter->sizes();
            size = editor.window->size();
            QVERIFY(editor.window->close());
        }
        EditorHarness editor(settings);
        // As large as it was, within the screen (the offscreen one is smaller than the window's minimum).
        QCOMPARE(editor.window->size(), size.boundedTo(editor.window->screen()->availableGeometry().size()));
        QTest::qWait(20);
        QCOMPARE(editor.window->findChild<QSplitter *>("splitter_images")->sizes(), splitterSizes);
        // Each kind of dialog starts where the last one of its kind ended.
        editor.dialogs.expectFileCancel();
        editor.action("actionOpen")->trigger();
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QVERIFY(editor.open(theme));
        editor.dialogs.expectFileCancel();
        editor.button("pushButton_importCSV")->click();
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QCOMPARE(editor.dialogs.fileDialogFolders,
                 (QStringList{path("places/open"), path("places/open"), path("places/csv")}));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void droppedFiles()
    {
        const QString theme = copyOfSample("dropped.vbf");
        const QString other = copyOfSample("other.vbf");
        // A 32-bit picture, which shows a BMP's pixels unchanged.
        const int key = fixture::firstOfType(m_content, 14);
        QVERIFY(key >= 0);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const QString bmp = path("dropped.bmp");
        fixture::writeBmp(bmp, record.width, record.height, fixture::shuffledPixels(m_content.pictures, key));
        const QString wider = path("wider.bmp");
        fixture::writeBmp(wider, record.width + 1u, record.height,
                          fixture::fewColourPixels(record.width + 1u, record.height, 9));
        const QString text = path("notes.txt");
        testsupport::writeText(fixture::toPath(text), "not a theme\n");
        const QString wrongName = path("theme.vbf.txt");
        QVERIFY(QFile::copy(m_sample, wrongName));

        EditorHarness editor;
        QWidget *preview = previewViewport(editor);
        QVERIFY(preview != nullptr);
        // With no document open an image has no picture to replace.
        QVERIFY(!dropFile(preview, bmp));

        // A theme dropped onto the window opens.
        QVERIFY(dropFile(editor.window.get(), theme));
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - dropped.vbf[*]"));

        // An image dropped onto the preview replaces the selected picture as one undo step.
        editor.select(key);
        const QImage original = editor.preview().toImage();
        QVERIFY(dropFile(preview, bmp));
        QVERIFY(waitFor([&] { return editor.action("actionUndo")->isEnabled(); }));
        QCOMPARE(editor.status(), QString("Done"));
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), fixture::shuffledPixels(m_content.pictures, key),
                                     record.width, record.height));
        QVERIFY(editor.preview().toImage() != original);
        QVERIFY(editor.window->isWindowModified());
        QCOMPARE(editor.action("actionUndo")->text(), "&Undo Replace " + QString::fromStdString(record.name));

        // ... with the checks of Replace Image.
        editor.dialogs.expectMessage();
        QVERIFY(dropFile(preview, wider));
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.dialogs.messages.value(0).section('\n', 0, 0), QString("Replaced picture size mismatch"));

        // Anything else is refused, onto either target, and nothing changes.
        const QImage replaced = editor.preview().toImage();
        for (const QString &refused : {text, wrongName})
            for (QWidget *target : {static_cast<QWidget *>(editor.window.get()), preview})
                QVERIFY2(!dropFile(target, refused), qPrintable(refused));
        QVERIFY(!dropFile(editor.window.get(), bmp));
        QTest::qWait(20);
        QCOMPARE(editor.preview().toImage(), replaced);
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - dropped.vbf[*]"));
        QCOMPARE(editor.action("actionUndo")->text(), "&Undo Replace " + QString::fromStdString(record.name));

        // A theme dropped over unsaved changes asks first, also when it lands on the preview.
        editor.dialogs.expectQuestion(QMessageBox::Cancel);
        QVERIFY(dropFile(preview, other));
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - dropped.vbf[*]"));
        editor.dialogs.expectQuestion(QMessageBox::Discard);
        QVERIFY(dropFile(editor.window.get(), other));
        QVERIFY(waitFor([&] { return editor.dialogs.allAnswered(); }));
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.window->windowTitle(), QString("Velquor IPC Editor - other.vbf[*]"));
        QVERIFY(!editor.window->isWindowModified());
        QCOMPARE(editor.dialogs.messages.size(), 3);
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void cellEditorsStartWithTheValueAndExplainRefusals_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        const QString wide = " must be a whole number from 0 to 4294967295";
        const QString narrow = " must be a whole number from 0 to 255";
        QTest::newRow("X negative") << 2 << "-5"
                                    << "X" + wide;
        QTest::newRow("X above 32 bits") << 2 << "4294967296"
                                         << "X" + wide;
        QTest::newRow("Y fraction") << 3 << "2.5"
                                    << "Y" + wide;
        QTest::newRow("R above a byte") << 7 << "300"
                                        << "R" + narrow;
        QTest::newRow("Palette letters") << 10 << "ab"
                                         << "Palette" + narrow;
        QTest::newRow("Z-index empty") << 5 << ""
                                       << "Z-index" + narrow;
    }

    void cellEditorsStartWithTheValueAndExplainRefusals()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        const QString value = editor.cell(4, column);

        // The editor holds the value, all of it selected, so typing replaces it.
        editor.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(editor.objectsTab());
        const QModelIndex index = editor.table()->model()->index(4, column);
        editor.table()->setCurrentIndex(index);
        editor.table()->edit(index);
        auto *field = qobject_cast<QLineEdit *>(editor.table()->indexWidget(index));
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), value);
        QCOMPARE(field->selectedText(), value);
        QTest::keyClick(field, Qt::Key_Escape);

        QVERIFY(editor.editCell(4, column, typed));
        QCOMPARE(editor.status(), reason);
        // The reason shows at the cell too.
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), reason);
        QCOMPARE(editor.cell(4, column), value);
        QVERIFY(!editor.window->isWindowModified());
        QVERIFY(!editor.action("actionUndo")->isEnabled());

        // A value taken afterwards ends the explanation.
        QVERIFY(editor.editCell(4, column, "7"));
        QCOMPARE(editor.status(), QString("Done"));
        QCOMPARE(editor.cell(4, column), QString("7"));
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }

    void editMenu()
    {
        EditorHarness editor;
        QStringList items;
        for (QAction *item : editor.menu("menu_Edit")->actions())
            items << (item->isSeparator() ? QString("--") : item->text());
        QCOMPARE(items, (QStringList{"&Undo", "&Redo", "--", "&Find..."}));
        QVERIFY(editor.open(m_sample));
        editor.list()->setFocus();
        editor.action("actionFind")->trigger();
        QCOMPARE(editor.window->findChild<QTabWidget *>("tabWidget")->currentWidget(),
                 editor.window->findChild<QWidget *>("tab_images"));
        QCOMPARE(editor.window->focusWidget(), static_cast<QWidget *>(editor.search()));
    }
};

QTEST_MAIN(MainWindowDesktopTest)
#include "MainWindowDesktopTest.moc"
