#pragma once
// What the editor remembers from one run to the next: the recent files, the last folder of each kind of file
// dialog, and the window's geometry, toolbars/docks state and splitter. Kept in a QSettings object.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

class QMainWindow;
class QSplitter;

namespace clusteredit {

class EditorSettings {
public:
    // Kinds of file dialog whose last folder is remembered apart.
    enum class Place { Open, Save, Export, Replace, Csv };

    static constexpr int kMaxRecentFiles = 8;

    // The canvas of the Screen tab: the objects' extent, or the size the user typed.
    struct ScreenCanvas {
        bool fromObjects = true;
        int width = 800;
        int height = 480;
    };

    // Reads and writes `settings`; null means the application's own settings (QSettings with the organisation and
    // application names that main sets).
    explicit EditorSettings(std::unique_ptr<QSettings> settings = nullptr);

    // The recent files, most recent first, at most kMaxRecentFiles, as absolute paths.
    QStringList recentFiles() const;
    // Puts `path` (made absolute) first among the recent files, dropping an older entry of it and the entries
    // beyond kMaxRecentFiles.
    void addRecentFile(const QString &path);
    void removeRecentFile(const QString &path);
    void clearRecentFiles();

    // The folder where the last dialog of `place` ended; empty when none is remembered.
    QString folder(Place place) const;
    void rememberFolder(Place place, const QString &folder);

    // The canvas last chosen; the defaults when none was (or a side kept is below 1).
    ScreenCanvas screenCanvas() const;
    void rememberScreenCanvas(const ScreenCanvas &canvas);

    // Stores the window's geometry and state and the splitter's sizes; restores them (nothing when none are kept).
    void saveWindow(const QMainWindow &window, const QSplitter &splitter);
    void restoreWindow(QMainWindow &window, QSplitter &splitter) const;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace clusteredit
