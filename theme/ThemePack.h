#pragma once
// Pack: the edited header records and replaced pictures back into the VBF file, written to disk.

#include "FontRecord.h"
#include "ImageSection.h"
#include "LogSink.h"
#include "PictureMap.h"
#include "Progress.h"
#include "VbfFile.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

namespace Theme {

// Rebuilds binary section 1 of `vbf` and writes the whole file to `target`:
// 1. section 1 is parsed into a local ImageSection and its header records are replaced by `header`;
// 2. the records of `pictures` are walked in ascending key order; a replaced record with paletteCrc 0 is encoded
//    (getEifData of its replacement) and written back with CompressAndReplaceEIF under its own name; a replaced
//    record with a non-zero paletteCrc brings its whole palette group (all records with that paletteCrc, ascending
//    keys): copies of the group's pictures (PictureMap::picture: the replacements, the others decoded) get one
//    common palette (EIF::EifConverter::mapMultiPalette, in which the members that are not replaced keep every
//    pixel and the replaced ones get the room left) and are written back in key order, with `progress` (i, K)
//    and the member's name before member i of a group of K; a group is written once, at the position of its first
//    replaced member;
// 3. the section is serialised into section 1 of `vbf` in the file's data format (updateImageSection: compressed
//    again for an LZSS file, whose section keeps its stored bytes when its blob did not change) and `vbf` is saved to
//    `target` (VbfFile::SaveToFile, which writes a temporary file and renames it, so `target` is never left
//    half-written);
// 4. only after the file was written do the records follow it: every record's archive refers to the new section 1
//    (or to the new decompressed blob, which `pictures` then holds), and every record written back has its
//    `replaced` flag cleared, its replacement dropped (the picture now comes from its new archive), the palette
//    checksum of what was written and no cached picture. A failed pack loses no replacement.
// Every archive written gets `archiveTime` as its member's modification time, or the current time when it is not
// given; a fixed time makes the file's bytes reproducible (tests compare saves byte for byte).
// Throws ImageSectionBytes' errors (no section 1, a data format this version cannot read, a stream that does not
// decode), the parser's errors, std::runtime_error "Can't compress resource <name>", the codec's errors,
// PictureMap::picture's errors ("Picture <index> is not decoded" for a record with neither replacement nor archive),
// "Picture <index> of a palette group is not a 16-bit picture" when a group member is not type 7, and SaveToFile's
// errors. After a failure `vbf` and `pictures` are as they were: the previous section 1, whose bytes the records
// refer to, is put back when the file cannot be written.
void packVBF(VbfFile &vbf, PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
             const std::filesystem::path &target, const ProgressFn &progress = {}, const LogSink &log = {},
             std::optional<std::time_t> archiveTime = std::nullopt);

// packVBF with the font items as well: every replaced record of `fonts` puts its replacement's bytes in place of its
// font item (after the pictures, before the section is serialised), and after the file was written the records follow
// it as the pictures do (recordFontsSaved: views into the new section, replacements become the stored fonts). Throws
// packVBF's errors and std::runtime_error "Font <index> is not a font item of the image section" for a replaced
// record without an item; after any failure `vbf`, `pictures` and `fonts` are as they were.
void packVBF(VbfFile &vbf, PictureMap &pictures, std::vector<FontRecord> &fonts,
             const std::vector<ImageSection::HeaderRecord> &header, const std::filesystem::path &target,
             const ProgressFn &progress = {}, const LogSink &log = {},
             std::optional<std::time_t> archiveTime = std::nullopt);

// The file packVBF would write, in memory: a copy of `vbf` whose section 1 holds `header`, the replaced fonts of
// `fonts` and the replaced pictures of `pictures`, palette groups remapped and the section stored in the file's data
// format as a save writes them (what the editor exports as a mod without saving first). Neither `vbf`, `pictures` nor
// `fonts` changes; the copy's header entries are those of `vbf`, as a save would bring them up to date. Throws
// packVBF's errors except those of writing the file.
VbfFile packedCopy(const VbfFile &vbf, const PictureMap &pictures, const std::vector<FontRecord> &fonts,
                   const std::vector<ImageSection::HeaderRecord> &header, const ProgressFn &progress = {},
                   std::optional<std::time_t> archiveTime = std::nullopt);

}  // namespace Theme
