#pragma once
// What an import of edited pictures from a folder (readPictureFolder) does when some of its files could not be used,
// one rule for both programs: by default the import is refused as a whole, so the theme stays as it was; applying
// the pictures that could be used is the user's explicit choice (`clustertool import-pictures --keep-going`, the
// editor's answer to "3 files could not be used; apply the other 297?"). An import of which every file could be used
// is always applied.

#include "PictureFolderImport.h"

#include <string>

namespace Theme {

enum class UnusableFiles {
    RefuseImport,  // the default: nothing of the import is applied
    ApplyOthers,   // the replacements that could be read are applied
};

// Whether the replacements of `import` are applied under `choice`: when no file failed, or `choice` is ApplyOthers.
bool appliesImport(const FolderImport &import, UnusableFiles choice);

// "3 files could not be used", "1 file could not be used": how both programs count the failures of an import.
std::string unusableFilesText(const FolderImport &import);

}  // namespace Theme
