#pragma once
// The window's file dialogs: each starts in the folder where the last dialog of its kind ended (EditorSettings) and
// remembers the folder of what the user chose. Titles and filters are passed translated. Each returns the chosen
// path, or an empty text when the user cancelled.

#include <QString>

#include "EditorSettings.h"

class QWidget;

namespace clusteredit {

QString askOpenFile(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title,
                    const QString &filter);

// `proposed` is a file name, or a path whose folder is used when none is remembered for `place`. `selectedFilter`,
// when given, receives the name filter the user chose.
QString askSaveFile(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title,
                    const QString &proposed, const QString &filter, QString *selectedFilter = nullptr);

QString askFolder(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title);

}  // namespace clusteredit
