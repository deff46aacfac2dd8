#pragma once
// Opening a VBF file as the theme core reads firmware: the container's reader, whose CRC-16 verdicts are taken over
// the stored bytes, with the verdicts of the file's data format in their place. Every program opens through here.

#include "VbfFile.h"

#include <filesystem>
#include <functional>
#include <string>

namespace Theme {

// Receives one warning line (e.g. the reader's "Warn. ..." lines), without a line end.
using WarningFn = std::function<void(const std::string &line)>;

// Reads and verifies the VBF file at `path` into `vbf` (VbfFile::OpenFile, all or nothing). The reader's warning lines
// go to `onWarning`, when set, once the reading has ended, also when it failed. For a file whose header names a data
// format other than plain, the reader's "Warn. VBF section at 0x<offset> CRC16 mismatch" lines, computed over the
// stored bytes, are replaced in their place by the format's verdicts (readSectionFacts): that line for a section whose
// CRC-16 matches neither its content nor its stored bytes, and "Warn. VBF " followed by the problem for a section
// whose data cannot be read; the other lines stay. Throws OpenFile's errors.
void openFirmware(VbfFile &vbf, const std::filesystem::path &path, const WarningFn &onWarning);

}  // namespace Theme
