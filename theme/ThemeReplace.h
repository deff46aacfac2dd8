#pragma once
// Replace: a picture of the open theme by an image file of the same size.

#include "PictureRecord.h"

#include <filesystem>

namespace Theme {

// Loads the image file `image` into a new picture of `record.type` (EIF::EifConverter::makeEif): a file whose
// extension is ".png" (any case) through loadPng, every other file through loadBmp. On success the new picture
// becomes `record.eif` and `record.replaced` is set; nothing else of the record changes.
// Throws std::runtime_error "Replaced picture size mismatch" when the picture's width or height differs from the
// record's, and the codec's errors ("Unsupported EIF type <n>", unreadable file). On any failure the record is
// left exactly as it was.
void ReplacePicture(PictureRecord &record, const std::filesystem::path &image);

}  // namespace Theme
