#pragma once
// Opening a VBF file and taking its image section, the first steps of nearly every command.

#include <filesystem>
#include <string>
#include <vector>

#include "Console.h"
#include "ImageSection.h"
#include "VbfFile.h"

namespace clustertool {

// Opens `path` into `vbf` and appends the reader's warning lines to `warnings`, also when the reader then fails.
// The reader's errors propagate unchanged.
void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings);

// Opens `path` into `vbf` and passes the reader's warning lines on to the console's messages as they come.
// Errors propagate.
void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console);

// The image section: VBF section 1 parsed. Throws std::runtime_error "Can't get image section" when the file
// has no section 1, and the parser's errors.
ImageSection readImageSection(VbfFile &vbf);

}  // namespace clustertool
