#pragma once
// Import of edited pictures from a folder that an export of all pictures wrote: every picture whose file was
// edited is replaced, the way `clustertool import-pictures` does it and the editor can do it as one step. The
// import is read first, without touching the theme, and applied afterwards, so a caller can refuse it as a whole
// or keep what it replaces.

#include "EifImageBase.h"
#include "PictureFailure.h"
#include "PictureMap.h"
#include "Progress.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Theme {

// A new picture for picture `index`, loaded from `file` and converted into the picture's type.
struct PictureReplacement {
    int index = 0;
    std::filesystem::path file;
    std::shared_ptr<const EIF::EifImageBase> eif;
    // What the picture's type could not keep of the file ("Converted to 8-bit gray", ...; conversionNotes).
    std::vector<std::string> notes;
};

struct FolderImport {
    std::vector<PictureReplacement> replacements;  // files whose pixels differ from the picture; ascending index
    int unchanged = 0;                             // files whose pixels equal the picture's
    // Pictures without a file of their own in the folder: none under their export name, or the file belongs to a
    // later picture of the same export name (exportFileOwners), which alone is compared with it.
    int withoutFile = 0;
    std::vector<PictureFailure> failures;      // files that could not be used, with the reason; ascending index
    std::vector<std::filesystem::path> files;  // every file that was read, in ascending picture index
    // Entries at a picture's export names that were not read, with the reason as `message` (see
    // readPictureFolder); ascending index. They do not count as pictures: a picture whose every entry was skipped
    // counts as without a file.
    std::vector<PictureFailure> skipped;
};

// Reads the edited pictures of `folder` for `pictures`, which stay unchanged. For every picture, in ascending
// index order: its export file is folder / exportRelativePath(name, index, ext), the ".png" file when it can be read,
// else the ".bmp" file; only the picture that owns that file is compared with it. Only regular files that resolve
// inside the folder are read (links inside it are followed), as the library imports do; an entry at an export name
// that is anything else is skipped with "not a regular file" (a pipe, device, socket or folder), "a symbolic link
// leads out of the folder", "a symbolic link loops" or "a symbolic link leads to nothing". The file is loaded with the
// checks and conversion of ReplacePicture (same size, into the picture's type); when its pixels then differ from the
// picture's (or the picture is not decoded) it becomes a replacement, otherwise it counts as unchanged. A file that
// fails to load becomes a failure with ReplacePicture's message ("Replaced picture size mismatch", the codec's
// errors) and the import goes on. A picture's current pixels are its replacement, else its archive decoded
// (PictureMap::picture) when its file is compared, and dropped after it. `progress` gets (0, N) ... (N-1, N), one call
// per picture. Every picture is counted once: replacements + unchanged + withoutFile + failures is the number of
// pictures. Throws std::runtime_error "Folder '<folder>' not found" when `folder` is not a folder; exceptions from
// `progress` and those that are not std::runtime_error (e.g. std::bad_alloc) propagate.
FolderImport readPictureFolder(const PictureMap &pictures, const std::filesystem::path &folder,
                               const ProgressFn &progress = {});

// Puts the pictures of `replacements` into `pictures`: each record named by a replacement's index gets its picture
// (moved out of the replacement) and `replaced` set; nothing else of the record changes. Returns the number of
// pictures replaced. Throws std::invalid_argument "Replacement for picture <index> does not apply" when an index is
// not in `pictures` (replacements read for another theme) or a replacement holds no picture (applied before);
// `pictures` is then unchanged.
int applyPictureReplacements(PictureMap &pictures, std::vector<PictureReplacement> &replacements);

// "<file>: <note>; <note>" for every replacement of `import` with notes, in ascending index: how both programs list
// what the conversions lost.
std::vector<std::string> replacementNoteLines(const FolderImport &import);

}  // namespace Theme
