#pragma once
// Pack: the edited header records and replaced pictures back into the VBF file, written to disk.

#include "ImageSection.h"
#include "LogSink.h"
#include "PictureMap.h"
#include "Progress.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "VbfFile.h"

namespace Theme {

// New font files for font items of section 1: font index -> the bytes of the font file that takes its place.
using FontReplacements = std::map<int, std::vector<uint8_t>>;

// Rebuilds binary section 1 of `vbf` and writes the whole file to `target`:
// 1. section 1 is parsed into a local ImageSection and its header records are replaced by `header`;
// 2. the records of `pictures` are walked in ascending key order; a replaced record with paletteCrc 0 is encoded
//    (getEifData of its replacement) and written back with CompressAndReplaceEIF under its own name; a replaced
//    record with a non-zero paletteCrc brings its whole palette group (all records with that paletteCrc, ascending
//    keys): copies of the group's pictures (PictureMap::picture: the replacements, the others decoded) get one
//    common palette (EIF::EifConverter::mapMultiPalette) and are written back in key order, with `progress` (i, K)
//    before member i of a group of K; a group is written once, at the position of its first replaced member;
// 3. the section is serialised into section 1 of `vbf` and `vbf` is saved to `target` (VbfFile::SaveToFile, which
//    writes a temporary file and renames it, so `target` is never left half-written);
// 4. only after the file was written do the records follow it: every record's archive refers to the new section 1,
//    and every record written back has its `replaced` flag cleared, its replacement dropped (the picture now comes
//    from its new archive), the palette checksum of what was written and no cached picture. A failed pack loses no
//    replacement.
// Every archive written gets `archiveTime` as its member's modification time, or the current time when it is not
// given; a fixed time makes the file's bytes reproducible (tests compare saves byte for byte).
// Throws readImageSection's errors (no section 1, the parser's errors), std::runtime_error "Can't compress resource
// <name>", the codec's errors, PictureMap::picture's errors ("Picture <index> is not decoded" for a record with
// neither replacement nor archive), "Picture <index> of a palette group is not a 16-bit picture" when a group member
// is not type 7, and SaveToFile's errors. After a failure `vbf` and `pictures` are as they were: the previous section
// 1, whose bytes the records refer to, is put back when the file cannot be written.
void packVBF(VbfFile &vbf, PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
             const std::filesystem::path &target, const ProgressFn &progress = {}, const LogSink &log = {},
             std::optional<std::time_t> archiveTime = std::nullopt);

// packVBF, with the font items of `fonts` replaced in the section as well (after the header, before the pictures).
// Throws packVBF's errors and std::runtime_error "Font <index> is not in the image section" for an index beyond the
// section's fonts (nothing written then).
void packVBF(VbfFile &vbf, PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
             const FontReplacements &fonts, const std::filesystem::path &target, const ProgressFn &progress = {},
             const LogSink &log = {}, std::optional<std::time_t> archiveTime = std::nullopt);

// The file packVBF would write, in memory: a copy of `vbf` whose section 1 holds `header`, `fonts` and the replaced
// pictures of `pictures`, palette groups remapped as a save remaps them (what the editor exports as a mod without
// saving first). Neither `vbf` nor `pictures` changes; the copy's header entries are those of `vbf`, as a save would
// bring them up to date. Throws packVBF's errors except those of writing the file.
VbfFile packedCopy(const VbfFile &vbf, const PictureMap &pictures,
                   const std::vector<ImageSection::HeaderRecord> &header, const FontReplacements &fonts,
                   const ProgressFn &progress = {}, std::optional<std::time_t> archiveTime = std::nullopt);

}  // namespace Theme
