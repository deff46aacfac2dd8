#pragma once
// Open: a VBF file read, verified and unpacked into everything an editing session works on, all or nothing. The
// editor and the tool open every theme through here.

#include "FirmwareOpen.h"
#include "FontRecord.h"
#include "ImageSection.h"
#include "PictureMap.h"
#include "Progress.h"
#include "VbfFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Theme {

// A theme as an editing session holds it after Open.
struct OpenedTheme {
    VbfFile vbf;  // loaded
    // Every picture of section 1 checked by a decode, keys 0 to N-1; the records refer to the archives in `vbf`, and
    // the cache of decoded pictures is the theme's own.
    PictureMap pictures;
    std::vector<ImageSection::HeaderRecord> header;  // the objects table as the file holds it
    // The font items in place in `vbf`, not yet inspected (inspectStoredFonts, which starts a process per font, is
    // left to those who show what the fonts are).
    std::vector<FontRecord> fonts;
    // What the user should know about the file although it opened: the reader's warning lines, in the order they
    // came, then every picture whose descriptor disagrees with its archive (DescriptorMismatch::message()).
    std::vector<std::string> warnings;
};

// Reads and verifies the VBF file at `path` (openFirmware: VbfFile::OpenFile, which holds the file once, with the
// CRC-16 verdicts of the file's data format) and unpacks its section 1 in place, or decompressed for a file that
// stores it compressed (unpackVBF: every picture decoded to check it, the pixels dropped) into a new OpenedTheme. The
// descriptor check compares the descriptors with what the unpack read, so the section is walked only once. `progress`
// gets the unpack's reports; `onWarning`, when set, gets every reader warning once the reading has ended, also when a
// later step then fails (the result's `warnings` hold them as well, followed by the descriptor mismatches, which
// `onWarning` does not get: the tool reports those through verify and info). Throws OpenFile's errors
// (std::runtime_error, std::invalid_argument / std::out_of_range), ImageSectionBytes' errors ("Can't get image
// section", "section at 0x<offset> uses data format 0x21, which this version cannot read", a stream that does not
// decode), the parser's errors, PictureError for the first picture that does not decode (its index and member name),
// and std::bad_alloc. Nothing outside the new object is touched, so a failure leaves the caller's theme as it was.
OpenedTheme openTheme(const std::filesystem::path &path, const ProgressFn &progress = {},
                      const WarningFn &onWarning = {});

}  // namespace Theme
