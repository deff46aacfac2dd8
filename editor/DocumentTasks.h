#pragma once
// The work of the window's background tasks (open, compare, export all, replace, folder import, save) and what each
// hands back to the GUI thread. The functions run on a worker thread; none touches a widget, none throws: whatever
// fails becomes the outcome's `error`, worded for a message box.

#include <QString>
#include <QStringList>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FontRecord.h"
#include "ImageSection.h"
#include "PictureExport.h"
#include "PictureFolderImport.h"
#include "PictureMap.h"
#include "Progress.h"
#include "ThemeOpen.h"
#include "VbfFile.h"

namespace clusteredit {

class ThemeComparison;

struct OpenOutcome {
    std::shared_ptr<Theme::OpenedTheme> theme;  // null when the open failed
    QString error;
    QStringList warnings;  // the reader's, also of a failed open
};

// Reads, verifies and unpacks the theme at `path` (Theme::openTheme) and inspects its fonts. A picture that does not
// decode fails it with "Picture 75 (gauges/gauge_05.eif) in theme.vbf: <cause>".
OpenOutcome openTask(const QString &path, const Theme::ProgressFn &progress);

struct CompareOutcome {
    std::shared_ptr<const ThemeComparison> comparison;  // null when the comparison failed
    QString error;
    QStringList warnings;  // the reader's, of the other file
};

// Compares the theme in `document` (named `documentName`) with the file at `otherPath`. A failure names the file it
// came from: "other.vbf: Picture 75 (gauges/gauge_05.eif): <cause>", or "other.vbf: <cause>" when that theme as a
// whole failed.
CompareOutcome compareTask(const VbfFile &document, const QString &documentName, const QString &otherPath,
                           const Theme::ProgressFn &progress);

struct ExportOutcome {
    Theme::ExportSummary summary;
    QString error;  // what stopped the export as a whole
};

// Writes every picture into `folder` as `extension` (".bmp" or ".png"), going on after a picture that fails.
ExportOutcome exportAllTask(const Theme::PictureMap &pictures, const QString &folder, const std::string &extension,
                            const Theme::ProgressFn &progress);

struct ReplaceOutcome {
    int index = 0;
    QString error;                                           // a size mismatch gives both sizes on a second line
    QStringList notes;                                       // what the picture's type could not keep of the file
    std::shared_ptr<Theme::PictureReplacement> replacement;  // the loaded picture, taken by the undo step
};

// Loads the image file at `path` as a new picture `index` of `pictures`, which stay unchanged.
ReplaceOutcome replaceTask(const Theme::PictureMap &pictures, int index, const QString &path);

struct FolderImportOutcome {
    std::shared_ptr<Theme::FolderImport> import;  // null when the folder could not be read
    QString error;
};

// Reads the edited pictures of `folder` for `pictures`, which stay unchanged (Theme::readPictureFolder).
FolderImportOutcome folderImportTask(const Theme::PictureMap &pictures, const QString &folder,
                                     const Theme::ProgressFn &progress);

struct SaveOutcome {
    QString error;
    // The pictures as the saved file holds them (palette groups remapped); null when they could not be read back.
    std::shared_ptr<Theme::PictureMap> reloaded;
};

// Packs `pictures`, the replaced `fonts` and `records` into `vbf` and writes it to `path` (Theme::packVBF, archives
// stamped with `archiveTime`), then reads the pictures back from `vbf` and points `fonts` into the bytes read back,
// which the reloaded pictures hold. A failed save changes nothing that the document shows.
SaveOutcome saveTask(VbfFile &vbf, Theme::PictureMap &pictures, std::vector<Theme::FontRecord> &fonts,
                     const std::vector<ImageSection::HeaderRecord> &records, const QString &path,
                     std::optional<std::time_t> archiveTime, const Theme::ProgressFn &progress);

}  // namespace clusteredit
