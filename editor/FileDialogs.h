#pragma once
// The window's file dialogs: each starts in the folder where the last dialog of its kind ended (EditorSettings) and
// remembers the folder of what the user chose. Titles and filters are passed translated. Each returns the chosen
// path, or an empty text when the user cancelled.

#include <QString>

#include <functional>

#include "EditorSettings.h"

class QWidget;

namespace clusteredit {

// The filter that shows every file, offered last wherever a file of one kind is opened or saved.
extern const char *const kAllFilesFilter;
// "VBF file (*.vbf)" and kAllFilesFilter: the filters of the dialogs that open or save a theme.
extern const char *const kVbfFilesFilter;

// Of a save dialog: the path the chosen `path` is written to when it was chosen with the name filter `filter`.
using FinalSavePath = std::function<QString(const QString &path, const QString &filter)>;

QString askOpenFile(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title,
                    const QString &filter);

// `proposed` is a file name, or a path whose folder is used when none is remembered for `place`. A name typed without
// extension gets the one of the chosen filter (the first filter's when the chosen one names none), and `finalPath`,
// when given, makes the rest of its changes, both before the dialog asks whether an existing file is replaced: the
// question is always about the file that is written. `selectedFilter`, when given, receives the name filter chosen.
QString askSaveFile(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title,
                    const QString &proposed, const QString &filter, QString *selectedFilter = nullptr,
                    const FinalSavePath &finalPath = {});

QString askFolder(QWidget *parent, EditorSettings &settings, EditorSettings::Place place, const QString &title);

}  // namespace clusteredit
