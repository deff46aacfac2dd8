#pragma once
// What the editor remembers from one run to the next: the recent files, the last folder of each kind of file
// dialog, the window's geometry, toolbars/docks state and splitter, and the Screen tab's canvas and outline choice.
// Kept in a QSettings object.
// The settings file is outside input (another version, a hand edit, a damaged file): every value is bounded as it is
// read, so that no stored value can make the start or a menu slow or large. Paths longer than kMaxPathLength are not
// remembered, the window is kept on its screen, and a Screen canvas beyond the tab's limits falls back to the default.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QMainWindow;
class QSplitter;

namespace clusteredit {

class EditorSettings {
public:
    // Kinds of file dialog whose last folder is remembered apart.
    enum class Place { Open, Save, Export, Replace, Csv };

    static constexpr int kMaxRecentFiles = 8;
    // The longest path remembered, in UTF-16 units (the longest path Linux accepts is 4095 bytes).
    static constexpr int kMaxPathLength = 4096;
    // The largest window geometry, state or splitter record restored; Qt's own are a few hundred bytes.
    static constexpr int kMaxWindowRecordBytes = 64 * 1024;

    // The canvas of the Screen tab: the objects' extent, or the size the user typed.
    struct ScreenCanvas {
        // The most pixels the Screen tab draws (a 128 MB drawing): 8192 x 4096, as much as the largest picture.
        static constexpr uint64_t kMaxPixels = 32ull * 1024 * 1024;
        // Whether the tab draws a canvas of width x height: each side from 1 to Theme::kMaxLayoutSide and at most
        // kMaxPixels in all.
        static bool fits(uint64_t width, uint64_t height);

        bool fromObjects = true;
        int width = 800;
        int height = 480;
    };

    // Reads and writes `settings`; null means the application's own settings (QSettings with the organisation and
    // application names that main sets).
    explicit EditorSettings(std::unique_ptr<QSettings> settings = nullptr);

    // The recent files, most recent first, at most kMaxRecentFiles, as absolute paths; stored entries that are
    // empty or longer than kMaxPathLength are left out.
    QStringList recentFiles() const;
    // Puts `path` (made absolute) first among the recent files, dropping an older entry of it and the entries
    // beyond kMaxRecentFiles. A path longer than kMaxPathLength is not remembered.
    void addRecentFile(const QString &path);
    void removeRecentFile(const QString &path);
    void clearRecentFiles();

    // The folder where the last dialog of `place` ended; empty when none is remembered (or the one stored is longer
    // than kMaxPathLength).
    QString folder(Place place) const;
    void rememberFolder(Place place, const QString &folder);

    // The canvas last chosen; the defaults when none was, or when the one kept does not fit (ScreenCanvas::fits).
    ScreenCanvas screenCanvas() const;
    void rememberScreenCanvas(const ScreenCanvas &canvas);
    // The Screen tab's outline choice last made, as the position of its item among `count`; 0 when none is kept or
    // the one kept is not a position below `count`.
    int screenOutlines(int count) const;
    void rememberScreenOutlines(int index);

    // Stores the window's geometry and state and the splitter's sizes; restores them (nothing when none are kept, a
    // record larger than kMaxWindowRecordBytes is ignored) and then fits the window into the available area of its
    // screen, moving it there and shrinking it as needed.
    void saveWindow(const QMainWindow &window, const QSplitter &splitter);
    void restoreWindow(QMainWindow &window, QSplitter &splitter) const;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace clusteredit
