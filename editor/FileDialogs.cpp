#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace clusteredit {

const char *const kAllFilesFilter = "All files (*)";
const char *const kVbfFilesFilter = "VBF file (*.vbf);;All files (*)";

namespace {

// The extension of the first pattern of a name filter: "bmp" of "BMP image (*.bmp)", "" of kAllFilesFilter.
QString extensionOf(const QString &filter)
{
    static const QRegularExpression pattern(R"(\*\.([^\s)*?\[]+))");
    return pattern.match(filter).captured(1);
}

// A save dialog whose default suffix follows the chosen filter and whose overwrite question sees the final path.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *parent, const QString &title, const QString &start, const QString &filters,
               FinalSavePath finalPath)
        : QFileDialog(parent, title, QFileInfo(start).path(), filters), m_firstExtension(extensionOf(filters)),
          m_finalPath(std::move(finalPath))
    {
        setAcceptMode(QFileDialog::AcceptSave);
        selectFile(QFileInfo(start).fileName());
        followFilter(selectedNameFilter());
        connect(this, &QFileDialog::filterSelected, this, &SaveDialog::followFilter);
    }

    void accept() override
    {
        // filterSelected comes only of a choice in the combo box, not of selectNameFilter().
        followFilter(selectedNameFilter());
        const QStringList chosen = selectedFiles();
        if (m_finalPath && chosen.size() == 1) {
            const QString path = m_finalPath(chosen.first(), selectedNameFilter());
            if (path != chosen.first()) {
                // selectFile() leaves the name field alone while it has the focus.
                if (QWidget *focused = focusWidget())
                    focused->clearFocus();
                selectFile(path);
            }
        }
        QFileDialog::accept();
    }

private:
    void followFilter(const QString &filter)
    {
        const QString extension = extensionOf(filter);
        setDefaultSuffix(extension.isEmpty() ? m_firstExtension : extension);
    }

    QString m_firstExtension;
    FinalSavePath m_finalPath;
};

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
                    const QString &proposed, const QString &filter, QString *selectedFilter,
                    const FinalSavePath &finalPath)
{
    const QString folder = settings.folder(place);
    const QString start = folder.isEmpty() ? proposed : QDir(folder).filePath(QFileInfo(proposed).fileName());
    SaveDialog dialog(parent, title, start, filter, finalPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter != nullptr)
        *selectedFilter = dialog.selectedNameFilter();
    return rememberFileFolder(settings, place, dialog.selectedFiles().first());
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
