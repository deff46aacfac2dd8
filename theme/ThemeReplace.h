#pragma once
// Replace: a picture of the open theme by an image file of the same size.

#include "PictureRecord.h"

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
std::unique_ptr<EIF::EifImageBase> loadReplacement(const PictureRecord &record, const std::filesystem::path &image);

// A replacement as loadReplacement makes it, with what its conversion lost.
struct LoadedReplacement {
    std::unique_ptr<EIF::EifImageBase> picture;
    std::vector<std::string> notes;  // conversionNotes of the file's pixels for the record's type
};

// loadReplacement, and the conversion notes of the file's own pixels (before they became the record's type), so
// that the file is decoded once. Throws loadReplacement's errors.
LoadedReplacement loadReplacementWithNotes(const PictureRecord &record, const std::filesystem::path &image);

// loadReplacementWithNotes, then the new picture becomes `record.replacement` and `record.replaced` is set; nothing
// else of the record changes. Returns the conversion notes ("Converted to 8-bit gray", ...; empty when nothing was
// lost). Throws loadReplacement's errors; on any failure the record is left exactly as it was.
std::vector<std::string> ReplacePicture(PictureRecord &record, const std::filesystem::path &image);

}  // namespace Theme
