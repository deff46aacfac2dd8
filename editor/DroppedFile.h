#pragma once
// What a drag carries, as the window's drop targets judge it.

#include <QString>
#include <QStringList>

class QMimeData;

namespace clusteredit {

// The path of the one local file that `data` carries when its extension is one of `extensions` (lower case, without
// the dot; compared in any case); empty when it carries anything else (no file, several, a remote one, another kind).
QString droppedFile(const QMimeData *data, const QStringList &extensions);

}  // namespace clusteredit
