#pragma once
// Export of all pictures: every picture of an open theme as a BMP or PNG file in a folder, the way the editor's
// "Export all images" and `clustertool export-pictures` write them.

#include "PictureFailure.h"
#include "PictureMap.h"
#include "Progress.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Theme {

struct ExportSummary {
    int written = 0;  // files written
    // Pictures not written because their export file belongs to a later picture (exportFileOwners): the export
    // would overwrite it with the owner's picture anyway, and an import compares only the owner with it.
    int skipped = 0;
    std::vector<PictureFailure> failures;  // ascending index
    // The progress function stopped the export (Cancelled): the files written so far stay, the rest were not handled.
    bool cancelled = false;
};

// Writes every picture of `pictures`, in ascending index order, to its export path below `folder` (exportPicture:
// subfolders created as needed; PNG when `extension` is ".png" in any case, otherwise BMP). `folder` itself is
// created when missing. A picture that cannot be written (a name too long for the file system, a file standing
// where its subfolder is needed, a symbolic link below `folder` standing for its file or a subfolder (exportPathFor),
// a picture that does not decode (PictureMap::picture), a write error) becomes a failure with its message, and the
// export goes on with the next picture. Each picture is decoded when it is written and dropped after it (the
// records' cache keeps the latest ones), so the export's memory does not grow with the theme. `progress` gets (0, N)
// ... (N-1, N), one call per picture (skipped ones too) before it is handled. Returns the summary: written + skipped +
// failures.size() is the number of pictures unless the export was cancelled. The files are made durable together at
// the end (one sync of the file system instead of two per file), also those written before a cancel; when that
// fails, the export fails: std::runtime_error "Can't write the pictures exported to <folder>: <the system's reason>".
// Throws std::filesystem::filesystem_error when `folder` cannot be created; Cancelled from `progress` ends the export
// with `cancelled` set; other exceptions from `progress` and those that are not std::runtime_error (e.g.
// std::bad_alloc) end the export and propagate.
ExportSummary exportAllPictures(const PictureMap &pictures, const std::filesystem::path &folder,
                                const std::string &extension, const ProgressFn &progress = {});

}  // namespace Theme
