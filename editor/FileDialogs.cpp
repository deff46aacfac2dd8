#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace clusteredit {

namespace {

// Remembers where a file the user chose lies; gives the choice back.
QString rememberFileFolder(EditorSettings &settings, EditorSettings::Place place, const QString &path)
{
    if (!path.isEmpty())
        settings.rememberFolder(place, QFileInfo(path).absolutePath());
    return path;
}

}  // namespace

QString askOpenFile(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title,
                    const QString &filter)
{
    return rememberFileFolder(settings, place,
                              QFileDialog::getOpenFileName(parent, title, settings.folder(place), filter));
}

QString askSaveFile(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title,
                    const QString &proposed, const QString &filter, QString *selectedFilter)
{
    const QString folder = settings.folder(place);
    const QString start = folder.isEmpty() ? proposed : QDir(folder).filePath(QFileInfo(proposed).fileName());
    return rememberFileFolder(settings, place,
                              QFileDialog::getSaveFileName(parent, title, start, filter, selectedFilter));
}

QString askFolder(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title)
{
    const QString folder =
        QFileDialog::getExistingDirectory(parent, title, settings.folder(place), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        settings.rememberFolder(place, folder);
    return folder;
}

}  // namespace clusteredit
