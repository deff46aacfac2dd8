#include "EditorSettings.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QSplitter>

namespace clusteredit {

namespace {

const char *const kRecentFilesKey = "recentFiles";
const char *const kGeometryKey = "window/geometry";
const char *const kStateKey = "window/state";
const char *const kSplitterKey = "window/splitter";
const char *const kCanvasFromObjectsKey = "screen/fromObjects";
const char *const kCanvasWidthKey = "screen/width";
const char *const kCanvasHeightKey = "screen/height";

QString folderKey(EditorSettings::Place place)
{
    switch (place) {
    case EditorSettings::Place::Open: return "folders/open";
    case EditorSettings::Place::Save: return "folders/save";
    case EditorSettings::Place::Export: return "folders/export";
    case EditorSettings::Place::Replace: return "folders/replace";
    case EditorSettings::Place::Csv: return "folders/csv";
    }
    return "folders/other";
}

}  // namespace

EditorSettings::EditorSettings(std::unique_ptr<QSettings> settings)
    : m_settings(settings ? std::move(settings) : std::make_unique<QSettings>())
{
}

QStringList EditorSettings::recentFiles() const
{
    return m_settings->value(kRecentFilesKey).toStringList().mid(0, kMaxRecentFiles);
}

void EditorSettings::addRecentFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    m_settings->setValue(kRecentFilesKey, QStringList(files.mid(0, kMaxRecentFiles)));
}

void EditorSettings::removeRecentFile(const QString &path)
{
    QStringList files = recentFiles();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    m_settings->setValue(kRecentFilesKey, files);
}

void EditorSettings::clearRecentFiles() { m_settings->remove(kRecentFilesKey); }

QString EditorSettings::folder(Place place) const { return m_settings->value(folderKey(place)).toString(); }

void EditorSettings::rememberFolder(Place place, const QString &folder)
{
    m_settings->setValue(folderKey(place), folder);
}

EditorSettings::ScreenCanvas EditorSettings::screenCanvas() const
{
    ScreenCanvas canvas;
    canvas.fromObjects = m_settings->value(kCanvasFromObjectsKey, canvas.fromObjects).toBool();
    const int width = m_settings->value(kCanvasWidthKey, canvas.width).toInt();
    const int height = m_settings->value(kCanvasHeightKey, canvas.height).toInt();
    if (width > 0 && height > 0) {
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

void EditorSettings::saveWindow(const QMainWindow &window, const QSplitter &splitter)
{
    m_settings->setValue(kGeometryKey, window.saveGeometry());
    m_settings->setValue(kStateKey, window.saveState());
    m_settings->setValue(kSplitterKey, splitter.saveState());
}

void EditorSettings::restoreWindow(QMainWindow &window, QSplitter &splitter) const
{
    window.restoreGeometry(m_settings->value(kGeometryKey).toByteArray());
    window.restoreState(m_settings->value(kStateKey).toByteArray());
    splitter.restoreState(m_settings->value(kSplitterKey).toByteArray());
}

}  // namespace clusteredit
