#pragma once
// Picture archives: in-memory zip archives whose first member is a picture's EIF byte stream.

#include "ByteView.h"
#include "EifHeader.h"
#include "LogSink.h"
#include "PictureLimit.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class ImageSection;

namespace Theme {

// Largest member that unzipEIF extracts (uncompressed size): the EIF stream of the largest picture the picture limit
// allows (header, palette block, 4 bytes per pixel), so a hostile archive cannot demand more memory than a picture
// that would be decoded anyway.
constexpr uint64_t kMaxPictureMemberSize =
    EIF::EifHeader::kSize + EIF::EifHeader::kPaletteBlockSize + 4 * EIF::kMaxPicturePixels;

// Returns the bytes of the first member of the zip archive `archive`; when `name` is given it receives the
// member's stored name (raw bytes). Further members are ignored.
// Throws std::runtime_error "Can't get image name form archive" when the bytes do not open as a zip archive
// (empty input included), and "Can't extract image from archive" when the archive has no member, member 0
// cannot be read, inflated or fails its CRC, or it declares more than kMaxPictureMemberSize bytes uncompressed
// (refused before anything is inflated).
std::vector<uint8_t> unzipEIF(ByteView archive, std::string *name = nullptr);

// The stored name (raw bytes) of the first member of the zip archive `archive`, or "" when the bytes do not open as
// a zip archive or it has no member; nothing is extracted. Never throws except std::bad_alloc.
std::string archiveMemberName(ByteView archive);

// Builds a zip archive with exactly one member named `name` (NUL-terminated, its bytes stored as given; libzip sets
// the UTF-8 flag only for a name that is valid UTF-8 beyond ASCII) holding `data` deflated at level 6, no comments,
// into `out`. The member's modification time is the current time, or `mtime` when given (the sample generator fixes it
// to make its output reproducible). Returns 0 on success; on failure writes one warning line to `log` naming the failed
// step ("mz_zip_writer_init_heap failed!", "mz_zip_writer_add_mem_ex failed!", "mz_zip_writer_finalize_heap_archive
// failed!", "mz_zip_writer_end failed!": creating the in-memory archive, adding the member, writing the archive,
// handing out its bytes) and returns -1; `out` is then unspecified. Never throws except std::bad_alloc.
int compressVector(const std::vector<uint8_t> &data, const char *name, std::vector<uint8_t> &out,
                   const LogSink &log = {}, std::optional<std::time_t> mtime = std::nullopt);

// Zips `eif` under the member name `name` (compressVector) and puts the archive into image item `index` of
// `section`, with width, height and type taken from the EIF stream itself (bytes 12-13, 14-15 little-endian,
// byte 7). The member's modification time is `mtime` when given, else the current time (compressVector). Writes the
// debug line "Replace eif <name>" to `log`.
// Throws std::runtime_error "Can't compress resource <name>" when the archive cannot be built, and
// "EIF stream too short for its header (<n> bytes)" when `eif` has fewer than 16 bytes. An index beyond the image
// list changes nothing (ImageSection::ReplaceItem's -1 is not treated as an error, as before).
void CompressAndReplaceEIF(ImageSection &section, int index, const std::vector<uint8_t> &eif, const std::string &name,
                           const LogSink &log = {}, std::optional<std::time_t> mtime = std::nullopt);

}  // namespace Theme
