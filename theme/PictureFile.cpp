/*
 * Chooses the PNG or BMP codec from the path's extension alone, for reading and writing alike, so
 * a file written under a name is read back in the format it was written in.
 */
#include "PictureFile.h"

#include "BmpCodec.h"
#include "FileBytes.h"
#include "PngCodec.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Theme {

bool isPngFile(const std::filesystem::path &path)
{
    std::string extension = path.extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold, hence the
    // unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

EIF::RgbaPicture readPictureFile(const std::filesystem::path &path, const EIF::SizeCheck &check)
{
    return isPngFile(path) ? EIF::PngCodec::read(path, check) : EIF::BmpCodec::read(path, check);
}

void writePictureFile(const EIF::EifImageBase &picture, const std::filesystem::path &path, AtomicWriteBatch *batch)
{
    EIF::FileBytes::write(path, isPngFile(path) ? picture.pngFileBytes(path.string()) : picture.bmpFileBytes(), batch);
}

}  // namespace Theme
