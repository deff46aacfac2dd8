#include "ThemeReplace.h"

#include "ConversionNotes.h"
#include "EifConverter.h"
#include "PictureFile.h"

#include <utility>

namespace Theme {

namespace {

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

namespace {

// The file's pixels, read only once its header showed the record's size.
EIF::RgbaPicture readReplacementFile(const PictureRecord &record, const std::filesystem::path &image)
{
    const EIF::SizeCheck sameSize = [&record](uint32_t width, uint32_t height) {
        if (width != record.width || height != record.height) {
            throw PictureSizeMismatch(record.width, record.height, width, height);
        }
    };
    return readPictureFile(image, sameSize);
}

LoadedReplacement load(const PictureRecord &record, const std::filesystem::path &image, bool withNotes)
{
    LoadedReplacement loaded;
    loaded.picture = EIF::EifConverter::makeEif(record.type);
    const EIF::RgbaPicture file = readReplacementFile(record, image);
    loaded.picture->setRgbaData(file.width, file.height, file.rgba);
    if (withNotes) {
        loaded.notes = conversionNotes(record.type, file.rgba);
    }
    return loaded;
}

}  // namespace

std::unique_ptr<EIF::EifImageBase> loadReplacement(const PictureRecord &record, const std::filesystem::path &image)
{
    return load(record, image, false).picture;
}

LoadedReplacement loadReplacementWithNotes(const PictureRecord &record, const std::filesystem::path &image)
{
    return load(record, image, true);
}

std::vector<std::string> ReplacePicture(PictureRecord &record, const std::filesystem::path &image)
{
    LoadedReplacement loaded = loadReplacementWithNotes(record, image);
    record.replacement = std::move(loaded.picture);
    record.replaced = true;
    return std::move(loaded.notes);
}

}  // namespace Theme
