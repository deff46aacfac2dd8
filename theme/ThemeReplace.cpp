#include "ThemeReplace.h"

#include "EifConverter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Theme {

namespace {

bool isPng(const std::filesystem::path &path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

}  // namespace

void ReplacePicture(PictureRecord &record, const std::filesystem::path &image)
{
    std::unique_ptr<EIF::EifImageBase> picture = EIF::EifConverter::makeEif(record.type);
    if (isPng(image)) {
        picture->loadPng(image);
    } else {
        picture->loadBmp(image);
    }
    if (picture->getWidth() != record.width || picture->getHeight() != record.height) {
        throw std::runtime_error("Replaced picture size mismatch");
    }
    record.eif = std::move(picture);
    record.replaced = true;
}

}  // namespace Theme
