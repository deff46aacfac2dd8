#pragma once
// Export of fonts: every font item of an open theme as DIR/<index>.ttf, byte for byte, the way the editor's "Export
// all fonts" and `clustertool export-fonts` write them, and one font to a file the user chose.

#include "ByteView.h"
#include "FontRecord.h"

#include <filesystem>
#include <string>
#include <vector>

class AtomicWriteBatch;

namespace Theme {

struct FontExportFailure {
    int index = 0;
    std::filesystem::path file;  // the file that was to be written
    std::string message;
};

struct FontExportSummary {
    int written = 0;
    std::vector<FontExportFailure> failures;  // ascending index
};

// "<index>.ttf", whatever the font's outlines.
std::filesystem::path fontExportName(int index);

// Every file exportAllFonts writes into `folder` for `fonts`.
std::vector<std::filesystem::path> fontExportFiles(const std::vector<FontRecord> &fonts,
                                                   const std::filesystem::path &folder);

// Writes `bytes` to `path` as a whole (the shared atomic writer: a temporary file renamed over the target, so a
// failure leaves it as it was; a symbolic link at `path` is followed, as for any save of the user's own file). Throws
// std::runtime_error "Can't write file <path>: <the system's reason>".
// In `batch` the file is made durable by the batch's sync instead of its own.
void writeFontFile(ByteView bytes, const std::filesystem::path &path, AtomicWriteBatch *batch = nullptr);

// Writes the bytes every record of `fonts` now holds (FontRecord::bytes, replacements included) to
// `folder`/fontExportName(index), in ascending index order. `folder` is created when missing and may itself be a
// symbolic link; a link inside it standing for a font's file is refused ("Can't write file <path> through the symbolic
// link <link>"), wherever it leads. A font that cannot be written becomes a failure and the export goes on. Throws
// std::filesystem::filesystem_error when `folder` cannot be created. The files are made durable together at the end;
// when that fails the export fails: std::runtime_error "Can't write the fonts exported to <folder>: <the system's
// reason>".
FontExportSummary exportAllFonts(const std::vector<FontRecord> &fonts, const std::filesystem::path &folder);

}  // namespace Theme
