/*
 * Accepts a drag only when it carries exactly one local file of a wanted kind; "Theme.VBF" matches
 * "vbf" because the suffix is lower-cased first.
 */
#include "DroppedFile.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace clusteredit {

QString droppedFile(const QMimeData *data, const QStringList &extensions)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return QString();
    const QString path = data->urls().first().toLocalFile();
    return extensions.contains(QFileInfo(path).suffix().toLower()) ? path : QString();
}

}  // namespace clusteredit
