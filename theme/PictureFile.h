#pragma once
// The image files that pictures are exported to and replaced from, one rule for both programs: a file whose
// extension is ".png" (in any case) is a PNG file, every other file a BMP file.

#include "EifImageBase.h"
#include "RgbaPicture.h"
#include "SizeCheck.h"

#include <filesystem>

class AtomicWriteBatch;

namespace Theme {

// Whether `path` names a PNG file (extension ".png", any case).
bool isPngFile(const std::filesystem::path &path);

// Reads the image file at `path` in the format isPngFile gives it; `check` sees its size first (see EIF::SizeCheck).
// Throws the codec's errors and those of `check`.
EIF::RgbaPicture readPictureFile(const std::filesystem::path &path, const EIF::SizeCheck &check = {});

// Writes `picture` to `path` in the format isPngFile gives it, replacing the file atomically; with a `batch` the file
// is made durable by the batch's sync, else by a sync of its own. Throws the codec's errors and std::runtime_error
// "Can't write file <path>: <the system's reason>".
void writePictureFile(const EIF::EifImageBase &picture, const std::filesystem::path &path,
                      AtomicWriteBatch *batch = nullptr);

}  // namespace Theme
