/*
 * Keeps the editor's choices in a QSettings object and checks them when they are read back. The
 * reading methods fetch a value, test it against a limit and fall back to an empty or default one
 * when it fails. Paths are also tested before they are written, whereas window records, the canvas
 * and the outline choice are stored as given and judged at the next read.
 */
#include "EditorSettings.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

#include "ScreenLayout.h"

namespace clusteredit {

namespace {

// Renaming one of these keys loses what users have stored under it.
const char *const kRecentFilesKey = "recentFiles";
const char *const kGeometryKey = "window/geometry";
const char *const kStateKey = "window/state";
const char *const kSplitterKey = "window/splitter";
const char *const kCanvasFromObjectsKey = "screen/fromObjects";
const char *const kCanvasWidthKey = "screen/width";
const char *const kCanvasHeightKey = "screen/height";
const char *const kOutlinesKey = "screen/outlines";

QString folderKey(EditorSettings::Place place)
{
    switch (place) {
    case EditorSettings::Place::Open: return "folders/open";
    case EditorSettings::Place::Save: return "folders/save";
    case EditorSettings::Place::Export: return "folders/export";
    case EditorSettings::Place::Replace: return "folders/replace";
    case EditorSettings::Place::Csv: return "folders/csv";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // about a Place that lacks a case.
    return "folders/other";
}

bool rememberable(const QString &path) { return !path.isEmpty() && path.size() <= EditorSettings::kMaxPathLength; }

// The record stored under `key`, or an empty one when it is larger than any the window writes.
QByteArray windowRecord(const QSettings &settings, const char *key)
{
    const QByteArray record = settings.value(key).toByteArray();
    // Qt's restore methods refuse an empty array and leave the widget as it is.
    return record.size() <= EditorSettings::kMaxWindowRecordBytes ? record : QByteArray();
}

// `window` moved and shrunk as needed so that it lies within the available area of its screen.
void fitIntoScreen(QMainWindow &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const bool maximized = window.isMaximized();
    if (maximized)
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);  // so that the normal geometry is set
    QRect fitted = window.geometry();
    fitted.setSize(fitted.size().boundedTo(available.size()));
    // The size is bounded first, so the upper limit cannot fall below the lower one.
    // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919, a window 800
    // wide may start at 1120 at most, so one at 1500 moves to 1120 and one at -50 to 0.
    fitted.moveLeft(std::max(available.left(), std::min(fitted.left(), available.right() + 1 - fitted.width())));
    fitted.moveTop(std::max(available.top(), std::min(fitted.top(), available.bottom() + 1 - fitted.height())));
    if (fitted != window.geometry())
        window.setGeometry(fitted);
    if (maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace

bool EditorSettings::ScreenCanvas::fits(uint64_t width, uint64_t height)
{
    // The sides are tested first, so the product is formed only for sides within the limit. 8192 x
    // 4096 makes 33554432 pixels, exactly kMaxPixels, which the last test still accepts.
    return width >= 1 && height >= 1 && width <= Theme::kMaxLayoutSide && height <= Theme::kMaxLayoutSide &&
           width * height <= kMaxPixels;
}

EditorSettings::EditorSettings(std::unique_ptr<QSettings> settings)
    : m_settings(settings ? std::move(settings) : std::make_unique<QSettings>())
{
}

QStringList EditorSettings::recentFiles() const
{
    QStringList files;
    for (const QString &file : m_settings->value(kRecentFilesKey).toStringList()) {
        // Counts accepted entries, so a rejected one does not use up a place.
        if (files.size() == kMaxRecentFiles)
            break;
        if (rememberable(file))
            files << file;
    }
    return files;
}

void EditorSettings::addRecentFile(const QString &path)
{
    if (!rememberable(path))
        return;
    // A relative path grows when made absolute, so its length is tested again.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!rememberable(absolute))
        return;
    QStringList files = recentFiles();
    // Removing before prepending moves a known file to the front: with A, B, C stored, adding C
    // gives C, A, B.
    files.removeAll(absolute);
    files.prepend(absolute);
    m_settings->setValue(kRecentFilesKey, QStringList(files.mid(0, kMaxRecentFiles)));
}

void EditorSettings::removeRecentFile(const QString &path)
{
    QStringList files = recentFiles();
    // Made absolute as in addRecentFile, because entries are compared as text.
    files.removeAll(QFileInfo(path).absoluteFilePath());
    m_settings->setValue(kRecentFilesKey, files);
}

void EditorSettings::clearRecentFiles() { m_settings->remove(kRecentFilesKey); }

QString EditorSettings::folder(Place place) const
{
    const QString folder = m_settings->value(folderKey(place)).toString();
    return rememberable(folder) ? folder : QString();
}

void EditorSettings::rememberFolder(Place place, const QString &folder)
{
    if (rememberable(folder))
        m_settings->setValue(folderKey(place), folder);
}

EditorSettings::ScreenCanvas EditorSettings::screenCanvas() const
{
    ScreenCanvas canvas;
    canvas.fromObjects = m_settings->value(kCanvasFromObjectsKey, canvas.fromObjects).toBool();
    const int width = m_settings->value(kCanvasWidthKey, canvas.width).toInt();
    const int height = m_settings->value(kCanvasHeightKey, canvas.height).toInt();
    // A negative number cast to uint64_t would become huge, so it is raised to 0, which fits()
    // refuses. Width and height are taken together or not at all: a stored 0 x 600 gives 800 x
    // 480, not 800 x 600.
    if (ScreenCanvas::fits(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)))) {
        canvas.width = width;
        canvas.height = height;
    }
    return canvas;
}

void EditorSettings::rememberScreenCanvas(const ScreenCanvas &canvas)
{
    m_settings->setValue(kCanvasFromObjectsKey, canvas.fromObjects);
    m_settings->setValue(kCanvasWidthKey, canvas.width);
    m_settings->setValue(kCanvasHeightKey, canvas.height);
}

int EditorSettings::screenOutlines(int count) const
{
    bool number = false;
    const int index = m_settings->value(kOutlinesKey).toInt(&number);
    // With a `count` of 3, a stored 2 is kept and a stored 3 gives 0.
    return number && index >= 0 && index < count ? index : 0;
}

void EditorSettings::rememberScreenOutlines(int index) { m_settings->setValue(kOutlinesKey, index); }

void EditorSettings::saveWindow(const QMainWindow &window, const QSplitter &splitter)
{
    m_settings->setValue(kGeometryKey, window.saveGeometry());
    // QMainWindow identifies toolbars and docks by objectName here, so renaming one loses its
    // stored place.
    m_settings->setValue(kStateKey, window.saveState());
    m_settings->setValue(kSplitterKey, splitter.saveState());
}

void EditorSettings::restoreWindow(QMainWindow &window, QSplitter &splitter) const
{
    window.restoreGeometry(windowRecord(*m_settings, kGeometryKey));
    window.restoreState(windowRecord(*m_settings, kStateKey));
    splitter.restoreState(windowRecord(*m_settings, kSplitterKey));
    // Comes last because it corrects the geometry set above; it also runs when no record was
    // restored.
    fitIntoScreen(window);
}

}  // namespace clusteredit
