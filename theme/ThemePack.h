#pragma once
// Pack: the edited header records and replaced pictures back into the VBF file, written to disk.

#include "ImageSection.h"
#include "LogSink.h"
#include "PictureRecord.h"
#include "Progress.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

class VbfFile;

namespace Theme {

// Rebuilds binary section 1 of `vbf` and writes the whole file to `target`:
// 1. section 1 is parsed into a local ImageSection and its header records are replaced by `header`;
// 2. the records of `pictures` are walked in ascending key order; a replaced record with paletteCrc 0 is encoded
//    (getEifData) and written back with CompressAndReplaceEIF under its own name; a replaced record with a non-zero
//    paletteCrc brings its whole palette group (all records with that paletteCrc, ascending keys): copies of the
//    group's pictures get one common palette (EIF::EifConverter::mapMultiPalette) and are written back in key
//    order, with `progress` (i, K) before member i of a group of K; a group is written once, at the position of
//    its first replaced member. The records keep their own pictures;
// 3. the section is serialised into section 1 of `vbf` (replaceImageSection) and `vbf` is saved to `target`
//    (VbfFile::SaveToFile, which writes a temporary file and renames it, so `target` is never left half-written);
// 4. only after the file was written are the `replaced` flags of every record written back cleared, so a failed
//    pack loses no replacement.
// Every archive written gets `archiveTime` as its member's modification time, or the current time when it is not
// given; a fixed time makes the file's bytes reproducible (tests compare saves byte for byte).
// Throws readImageSection's errors (no section 1, the parser's errors), std::runtime_error "Can't compress resource
// <name>", the codec's errors, "Picture <index> is not decoded" for a replaced or grouped record without a picture,
// "Picture <index> of a palette group is not a 16-bit picture" when a group member is not type 7, and SaveToFile's
// errors. After a failure of step 3's save, `vbf` already holds the new section 1.
void packVBF(VbfFile &vbf, PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
             const std::filesystem::path &target, const ProgressFn &progress = {}, const LogSink &log = {},
             std::optional<std::time_t> archiveTime = std::nullopt);

}  // namespace Theme
