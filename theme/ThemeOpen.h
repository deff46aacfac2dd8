#pragma once
// Open: a VBF file read, verified and unpacked into everything an editing session works on, all or nothing. The
// editor and the tool open every theme through here.

#include "ImageSection.h"
#include "PictureMap.h"
#include "Progress.h"
#include "VbfFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Theme {

// Receives one warning line (e.g. the reader's "Warn. ..." lines), without a line end.
using WarningFn = std::function<void(const std::string &line)>;

// A theme as an editing session holds it after Open.
struct OpenedTheme {
    VbfFile vbf;  // loaded
    // Every picture of section 1 checked by a decode, keys 0 to N-1; the records refer to the archives in `vbf`, and
    // the cache of decoded pictures is the theme's own.
    PictureMap pictures;
    std::vector<ImageSection::HeaderRecord> header;  // the objects table as the file holds it
    // What the user should know about the file although it opened: the reader's warning lines, in the order they
    // came, then every picture whose descriptor disagrees with its archive (DescriptorMismatch::message()).
    std::vector<std::string> warnings;
};

// Reads and verifies the VBF file at `path` (VbfFile::OpenFile, which holds the file once) and unpacks its section 1
// in place (unpackVBF: every picture decoded to check it, the pixels dropped) into a new OpenedTheme. The descriptor
// check compares the descriptors with what the unpack read, so the section is walked only once. `progress` gets the
// unpack's reports; `onWarning`, when set, gets every reader warning as it comes, also when a later step then fails
// (the result's `warnings` hold them as well, followed by the descriptor mismatches, which `onWarning` does not get:
// the tool reports those through verify and info). Throws OpenFile's errors (std::runtime_error, std::invalid_argument
// / std::out_of_range), imageSectionBytes' and the parser's errors, PictureError for the first picture that does not
// decode (its index and member name), and std::bad_alloc. Nothing outside the new object is touched, so a failure
// leaves the caller's theme as it was.
OpenedTheme openTheme(const std::filesystem::path &path, const ProgressFn &progress = {},
                      const WarningFn &onWarning = {});

}  // namespace Theme
