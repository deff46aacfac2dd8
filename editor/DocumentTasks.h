#pragma once
// The work of the window's background tasks (open, compare, export all, replace, folder import, save, the mod
// export and the planning of a mod) and what each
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
#include "ModApply.h"
#include "ModCreate.h"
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
    QStringList warnings;    // the reader's, also of a failed open
    bool cancelled = false;  // stopped on the user's request; no theme, no error
};

// Reads, verifies and unpacks the theme at `path` (Theme::openTheme) and inspects its fonts. A picture that does not
// decode fails it with "Picture 75 (gauges/gauge_05.eif) in theme.vbf: <cause>".
OpenOutcome openTask(const QString &path, const Theme::ProgressFn &progress);

struct CompareOutcome {
    std::shared_ptr<const ThemeComparison> comparison;  // null when the comparison failed or was cancelled
    QString error;
    QStringList warnings;    // the reader's, of the other file
    bool cancelled = false;  // stopped on the user's request; no comparison, no error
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
    std::shared_ptr<Theme::FolderImport> import;  // null when the folder could not be read or the import cancelled
    QString error;
    bool cancelled = false;
};

// Reads the edited pictures of `folder` for `pictures`, which stay unchanged (Theme::readPictureFolder).
FolderImportOutcome folderImportTask(const Theme::PictureMap &pictures, const QString &folder,
                                     const Theme::ProgressFn &progress);

struct SaveOutcome {
    QString error;
    bool cancelled = false;  // stopped before the file was written: nothing changed
    // The pictures as the saved file holds them (palette groups remapped); null when they could not be read back.
    std::shared_ptr<Theme::PictureMap> reloaded;
};

// Packs `pictures`, the replaced `fonts` and `records` into `vbf` and writes it to `path` (Theme::packVBF, archives
// stamped with `archiveTime`), then reads the pictures back from `vbf` and points `fonts` into the bytes read back,
// which the reloaded pictures hold. A failed save changes nothing that the document shows.
SaveOutcome saveTask(VbfFile &vbf, Theme::PictureMap &pictures, std::vector<Theme::FontRecord> &fonts,
                     const std::vector<ImageSection::HeaderRecord> &records, const QString &path,
                     std::optional<std::time_t> archiveTime, const Theme::ProgressFn &progress);

struct ModExportRequest {
    QString stockPath;  // the stock theme's file; empty for the document's own file as last opened or saved
    // How a failure of the comparison names each side: the stock file's name and what the document stands for.
    QString stockName;
    QString moddedName;
    Theme::ModDetails details;
    QString target;  // the package file to write
};

struct ModExportOutcome {
    QString error;
    bool cancelled = false;          // stopped before the package was written
    Theme::ModManifest manifest;     // what the package holds
    std::vector<std::string> notes;  // what the themes differ in that the package leaves out
};

// Packs what the document (`vbf` with `pictures`, `fonts` and `records` as a save would write them, without writing
// them) changes against the stock theme of `request` into a mod package written to `request.target`. The stock file
// is read with its reader's warnings dropped. A failure of the comparison names the side it came from, as compareTask
// does: "theme.vbf: Picture 75 (gauges/gauge_05.eif): <cause>".
ModExportOutcome exportModTask(const VbfFile &vbf, const Theme::PictureMap &pictures,
                               const std::vector<Theme::FontRecord> &fonts,
                               const std::vector<ImageSection::HeaderRecord> &records, const ModExportRequest &request,
                               const Theme::ProgressFn &progress);

struct ModPlanOutcome {
    QString error;
    bool cancelled = false;  // stopped on the user's request; nothing planned
    QString modName;         // the manifest's name
    Theme::ModPlan plan;
};

// Reads the mod package at `path` and plans it against the document's `pictures`, `records` and `fonts`, which stay
// unchanged (Theme::planMod).
ModPlanOutcome planModTask(const QString &path, const Theme::PictureMap &pictures,
                           const std::vector<ImageSection::HeaderRecord> &records,
                           const std::vector<Theme::FontRecord> &fonts, const Theme::ProgressFn &progress);

}  // namespace clusteredit
