#include "ThemeReplace.h"

#include "EifConverter.h"

#include <algorithm>
#include <cctype>

namespace Theme {

namespace {

bool isPng(const std::filesystem::path &path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

std::string sizeText(uint32_t width, uint32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

PictureSizeMismatch::PictureSizeMismatch(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t fileWidth,
                                         uint32_t fileHeight)
    : std::runtime_error("Replaced picture size mismatch"), pictureWidth(pictureWidth), pictureHeight(pictureHeight),
      fileWidth(fileWidth), fileHeight(fileHeight)
{
}

std::string PictureSizeMismatch::sizes() const
{
    return "Picture: " + sizeText(pictureWidth, pictureHeight) + ", file: " + sizeText(fileWidth, fileHeight);
}

std::unique_ptr<EIF::EifImageBase> loadReplacement(const PictureRecord &record, const std::filesystem::path &image)
{
    std::unique_ptr<EIF::EifImageBase> picture = EIF::EifConverter::makeEif(record.type);
    const EIF::SizeCheck sameSize = [&record](uint32_t width, uint32_t height) {
        if (width != record.width || height != record.height) {
            throw PictureSizeMismatch(record.width, record.height, width, height);
        }
    };
    if (isPng(image)) {
        picture->loadPng(image, sameSize);
    } else {
        picture->loadBmp(image, sameSize);
    }
    return picture;
}

void ReplacePicture(PictureRecord &record, const std::filesystem::path &image)
{
    record.replacement = loadReplacement(record, image);
    record.replaced = true;
}

}  // namespace Theme
