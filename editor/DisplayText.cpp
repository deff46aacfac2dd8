/*
 * Converts texts and paths between the standard library's types and Qt's, and builds the short
 * phrases used in messages. The list functions apply the single-text ones line by line and keep
 * the order, so an empty list gives an empty list.
 */
#include "DisplayText.h"

#include <QDir>

#include "EifTypes.h"
#include "PictureLabel.h"

namespace clusteredit {

// The size is passed along, so a null byte inside the text does not end it.
QString fromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), int(text.size())); }

QString fromPath(const std::filesystem::path &path) { return QString::fromStdU16String(path.u16string()); }

std::filesystem::path toPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

QString shownPath(const QString &path) { return QDir::toNativeSeparators(path); }

QString counted(int count, const QString &singular, const QString &plural)
{
    // Only exactly 1 takes the singular, so 0 reads "0 pictures".
    return QString("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

// The Theme:: qualifier matters: without it this function would call itself.
QString pictureLabel(int index, const std::string &name) { return fromUtf8(Theme::pictureLabel(index, name)); }

QStringList fromUtf8Lines(const std::vector<std::string> &lines)
{
    QStringList result;
    for (const std::string &line : lines)
        result << fromUtf8(line);
    return result;
}

QStringList failureLines(const std::vector<Theme::PictureFailure> &failures)
{
    QStringList lines;
    for (const Theme::PictureFailure &failure : failures)
        lines << pictureLabel(failure.index, failure.name) + ": " + fromUtf8(failure.message);
    return lines;
}

QString pictureTypeWords(int type)
{
    switch (type) {
    case EIF::EIF_TYPE_MONOCHROME: return "8-bit gray";
    case EIF::EIF_TYPE_MULTICOLOR: return "8-bit palette";
    case EIF::EIF_TYPE_SUPERCOLOR: return "32-bit RGBA";
    default: return QString("type %1").arg(type);
    }
}

}  // namespace clusteredit
