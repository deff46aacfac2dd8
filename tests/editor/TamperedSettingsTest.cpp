// The settings file is outside input: a window geometry far larger than the screen, remembered paths of megabytes,
// thousands of recent entries and a Screen canvas of a gigabyte are each bounded as the editor reads them, so that
// none makes the start or a menu slow or large.

#include <QDataStream>
#include <QMenu>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "EditorHarness.h"
#include "EditorSettings.h"

using clusteredit::EditorSettings;

namespace {

// A window geometry record as QWidget::saveGeometry writes it (format 3.0), for a normal window of `rect`.
QByteArray geometryRecord(const QRect &rect)
{
    QByteArray record;
    QDataStream stream(&record, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << rect << rect << qint32(0) << quint8(0) << quint8(0)
           << qint32(1280) << rect;
    return record;
}

// The entries of File > Open Recent as its menu shows them when the File menu opens.
QStringList recentEntries(EditorHarness &editor)
{
    emit editor.menu("menu")->aboutToShow();
    QStringList entries;
    for (QAction *entry : editor.menu("menu_OpenRecent")->actions())
        if (!entry->isSeparator())
            entries << entry->text();
    return entries;
}

}  // namespace

class TamperedSettingsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString settingsFile(const QString &name, const std::function<void(QSettings &)> &fill) const
    {
        const QString file = m_dir.filePath(name + ".ini");
        QSettings settings(file, QSettings::IniFormat);
        fill(settings);
        settings.sync();
        return file;
    }

private slots:
    void windowGeometryIsKeptOnTheScreen()
    {
        struct Case {
            const char *what;
            QRect stored;
        };
        for (const Case &c : {Case{"huge", QRect(0, 0, 60000, 40000)}, Case{"far away", QRect(90000, -70000, 500, 400)},
                              Case{"huge and far", QRect(-2000000, 3000000, 2000000, 2000000)}}) {
            const QString file =
                settingsFile(c.what, [&](QSettings &s) { s.setValue("window/geometry", geometryRecord(c.stored)); });
            EditorHarness editor(file);
            const QRect available = editor.window->screen()->availableGeometry();
            // The window fits the screen and its top left corner is on it (the frame, which the platform adds on
            // showing, may reach a few pixels beyond).
            const QRect window = editor.window->geometry();
            QVERIFY2(window.width() <= available.width() && window.height() <= available.height(), c.what);
            QVERIFY2(available.contains(window.topLeft()), c.what);
        }
    }

    void rememberedPathsAreBoundedInLengthAndNumber()
    {
        const QString huge = "/" + QString(10 * 1024 * 1024, 'x') + ".vbf";
        const QString longName = "/tmp/" + QString(4000, 'n') + ".vbf";
        QStringList stored{huge, "/themes/first.vbf", QString(), longName};
        for (int i = 0; i < 5000; ++i)
            stored << QString("/themes/t%1.vbf").arg(i);
        const QString file = settingsFile("paths", [&](QSettings &s) {
            s.setValue("recentFiles", stored);
            s.setValue("folders/open", huge);
            s.setValue("folders/csv", "/themes/csv");
        });

        EditorSettings settings(std::make_unique<QSettings>(file, QSettings::IniFormat));
        const QStringList recent = settings.recentFiles();
        QCOMPARE(recent.size(), EditorSettings::kMaxRecentFiles);
        QCOMPARE(recent.mid(0, 3), (QStringList{"/themes/first.vbf", longName, "/themes/t0.vbf"}));
        QCOMPARE(settings.folder(EditorSettings::Place::Open), QString());
        QCOMPARE(settings.folder(EditorSettings::Place::Csv), QString("/themes/csv"));
        settings.addRecentFile(huge);
        QCOMPARE(settings.recentFiles().first(), QString("/themes/first.vbf"));

        EditorHarness editor(file);
        const QStringList entries = recentEntries(editor);
        QCOMPARE(entries.size(), EditorSettings::kMaxRecentFiles + 1);  // and "Clear Menu"
        QCOMPARE(entries[0], QString("&1 first.vbf"));
        // The 4000-character name is shortened in its middle; its tooltip has the whole path.
        QVERIFY2(entries[1].size() < 200 && entries[1].startsWith("&2 nnn") && entries[1].endsWith("nnn.vbf"),
                 qPrintable(entries[1].left(300)));
        QCOMPARE(editor.menu("menu_OpenRecent")->actions()[1]->toolTip().size(), longName.size());
    }
};

QTEST_MAIN(TamperedSettingsTest)
#include "TamperedSettingsTest.moc"
