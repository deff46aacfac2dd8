#pragma once
// Conversions between what the libraries hold (UTF-8 names, filesystem paths) and the texts and paths of the window,
// and the phrases that name things in messages.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

#include "PictureFailure.h"

namespace clusteredit {

// The bytes of a member name or library message, read as UTF-8.
QString fromUtf8(const std::string &text);

// A filesystem path as the window shows it, and a path the window took (from a dialog or the command line) as the
// libraries take it: both through UTF-16, so no local 8-bit encoding gets in the way.
QString fromPath(const std::filesystem::path &path);
std::filesystem::path toPath(const QString &path);

// `path` with the platform's separators, as messages and the status bar show it.
QString shownPath(const QString &path);

// "1 picture", "3 pictures": `count` with the singular or plural noun.
QString counted(int count, const QString &singular, const QString &plural);

// Theme::pictureLabel: "Picture 75 (gauges/gauge_05.eif)", or "Picture 75" when the member name is not known.
QString pictureLabel(int index, const std::string &name);

// The lines of a library, each read as UTF-8.
QStringList fromUtf8Lines(const std::vector<std::string> &lines);

// One line per picture that failed: "Picture 75 (gauges/gauge_05.eif): <cause>".
QStringList failureLines(const std::vector<Theme::PictureFailure> &failures);

// "8-bit gray", "8-bit palette", "32-bit RGBA" for the picture types 4, 7 and 14; "type <n>" for any other.
QString pictureTypeWords(int type);

}  // namespace clusteredit
