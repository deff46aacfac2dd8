#pragma once
// Replace: a picture of the open theme by an image file of the same size.

#include "PictureMap.h"
#include "PictureRecord.h"
#include "RgbaPicture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Theme {

// A replacement whose size differs from the picture's. what() is exactly "Replaced picture size mismatch"; the
// sizes are kept for messages that show them (sizes()).
class PictureSizeMismatch : public std::runtime_error {
public:
    PictureSizeMismatch(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t fileWidth, uint32_t fileHeight);

    // "Picture: <w> x <h>, file: <w> x <h>"
    std::string sizes() const;

    uint32_t pictureWidth;
    uint32_t pictureHeight;
    uint32_t fileWidth;
    uint32_t fileHeight;
};

// Loads the image file `image` into a new picture of `record.type` (EIF::EifConverter::makeEif) and returns it; the
// record is only read. A file whose extension is ".png" (any case) is read as PNG, every other file as BMP. The
// file's width and height are read from its header (PNG: IHDR; BMP: the info header) and compared with the record's
// before any pixel is decoded, so a file of the wrong size costs no more than its header.
// Throws PictureSizeMismatch ("Replaced picture size mismatch") when the file's width or height differs from the
// record's, and the codec's errors ("Unsupported EIF type <n>", unreadable file, a picture above the picture limit).
// When `file` is given it receives the file's own pixels, before the conversion (what conversionNotes judges).
std::unique_ptr<EIF::EifImageBase> loadReplacement(const PictureRecord &record, const std::filesystem::path &image,
                                                   EIF::RgbaPicture *file = nullptr);

// What a replacement lost of its file.
struct ReplaceNotes {
    // conversionNotes of the file's pixels for the record's type ("Converted to 8-bit gray", ...).
    std::vector<std::string> conversion;
    // For a type-7 picture of a palette group whose colours did not fit beside those of the group's other pictures:
    // "Picture 1 (gauge/rpm_arc_00_f01.eif): 39204 colours reduced to the 229 free palette entries and the group's
    // 27 colours"; else empty. It stands in for the conversion note "Reduced to 256 colours".
    std::string paletteReduction;

    // Every note, conversion notes first.
    std::vector<std::string> all() const;
};

// A replacement as loadReplacement makes it, with what its conversion lost.
struct LoadedReplacement {
    std::unique_ptr<EIF::EifImageBase> picture;
    ReplaceNotes notes;
};

// loadReplacement for picture `index` of `pictures`, which are only read, and the notes of what the file lost (its
// own pixels are judged, before they became the record's type; the file is decoded once).
// A type-7 picture of a palette group is fitted into the room its group leaves it, so that the next save changes
// no other picture of the group: the colours of the group's pictures that are not replaced stay in the shared
// palette, and the file's colours, when they do not all fit beside them, are reduced into the entries that remain
// free (EIF::GroupPalette; paletteReduction says so). A group whose other pictures are all replaced is not fitted:
// the save quantizes such a group as a whole. Throws std::out_of_range for an index that is not a picture,
// loadReplacement's errors, and the decode's PictureError when a picture of the group does not decode.
LoadedReplacement loadReplacementWithNotes(const PictureMap &pictures, int index, const std::filesystem::path &image);

// loadReplacementWithNotes, then the new picture becomes the record's `replacement` and `replaced` is set; nothing
// else changes. Returns the notes. Throws loadReplacementWithNotes's errors; on any failure the record is left
// exactly as it was.
ReplaceNotes ReplacePicture(PictureMap &pictures, int index, const std::filesystem::path &image);

}  // namespace Theme
