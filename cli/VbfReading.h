#pragma once
// Opening a VBF file, the first step of nearly every command.

#include <filesystem>
#include <string>
#include <vector>

#include "Console.h"
#include "ImageSection.h"
#include "VbfFile.h"

namespace clustertool {

// Opens `path` into `vbf` as the theme core reads firmware (openFirmware: CRC-16 verdicts by the file's data format)
// and appends the reader's warning lines to `warnings`, also when the reader then fails. The reader's errors
// propagate unchanged.
void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings);

// Opens `path` into `vbf` as above and passes the reader's warning lines on to the console's messages once the
// reading has ended. Errors propagate.
void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console);

}  // namespace clustertool
