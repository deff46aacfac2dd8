/*
 * Turns an image file into a replacement picture of a record's type and size, and puts it into the
 * picture map on request. The public functions all end in load, which reads the file, fits its
 * colours if needed and converts them. For a picture of a palette group, the colours of the
 * unreplaced members are gathered first, because they decide how many palette entries the file may
 * use. The map changes only in ReplacePicture, after loading has succeeded.
 */
#include "ThemeReplace.h"

#include "ColourHistogram.h"
#include "ConversionNotes.h"
#include "EifConverter.h"
#include "EifTypes.h"
#include "GroupPalette.h"
#include "PictureFile.h"
#include "PictureLabel.h"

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
    // Both dimensions must match, not just the pixel count: a 50 x 100 file for a 100 x 50 record
    // throws. The exception leaves through readPictureFile, so no picture is returned.
    const EIF::SizeCheck sameSize = [&record](uint32_t width, uint32_t height) {
        if (width != record.width || height != record.height) {
            throw PictureSizeMismatch(record.width, record.height, width, height);
        }
    };
    return readPictureFile(image, sameSize);
}

// The colours of the pictures of `record`'s palette group, other than `record`, that are not replaced; empty when
// the record is in no group or every other picture of its group is replaced.
std::vector<EIF::ColourCount> keptGroupColours(const PictureMap &pictures, const PictureRecord &record)
{
    EIF::ColourHistogram kept;
    // Checksum 0 means no group; without this test all records with 0 would count as members of
    // one group.
    if (record.type != EIF::EIF_TYPE_MULTICOLOR || record.paletteCrc == 0)
        return {};
    for (const auto &entry : pictures) {
        const PictureRecord &member = entry.second;
        // Replaced members are left out because their colours are not fixed: the save maps them
        // again.
        if (member.paletteCrc == record.paletteCrc && member.index != record.index && !member.replaced)
            kept.add(pictures.picture(member.index)->getRgbaData());
    }
    return kept.entries();
}

std::string counted(std::size_t count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string reductionNote(const PictureRecord &record, std::size_t colours, const EIF::GroupPalette &room)
{
    return pictureLabel(record.index, record.name) + ": " + counted(colours, "colour", "colours") + " reduced to the " +
           counted(room.freeEntries(), "free palette entry", "free palette entries") + " and the group's " +
           counted(room.keptColours(), "colour", "colours");
}

// An empty `keptColours` means no fitting. At most one kind of note is set: the reduction when the
// colours were fitted and cut down, or the conversion notes when no fitting took place and
// `withNotes` is set.
LoadedReplacement load(const PictureRecord &record, const std::filesystem::path &image,
                       const std::vector<EIF::ColourCount> &keptColours, bool withNotes,
                       EIF::RgbaPicture *fileOut = nullptr)
{
    LoadedReplacement loaded;
    loaded.picture = EIF::EifConverter::makeEif(record.type);
    EIF::RgbaPicture file = readReplacementFile(record, image);
    // With more kept colours than the palette has entries nothing can be fitted, so the picture is
    // converted like one outside a group.
    const bool fitted = !keptColours.empty() && keptColours.size() <= EIF::GroupPalette::kEntries;
    if (fitted) {
        EIF::ColourHistogram own;
        own.add(file.rgba);
        const std::vector<EIF::ColourCount> colours = own.entries();
        const EIF::GroupPalette room(keptColours, colours);
        if (room.reduced()) {
            loaded.notes.paletteReduction = reductionNote(record, colours.size(), room);
            // The pixels must be mapped before setRgbaData, so that the conversion sees only the
            // reduced colours.
            file.rgba = room.map(file.rgba);
        }
    } else if (withNotes) {
        loaded.notes.conversion = conversionNotes(record.type, file.rgba);
    }
    loaded.picture->setRgbaData(file.width, file.height, file.rgba);
    // Moved out last, since the conversion above still reads the pixels.
    if (fileOut)
        *fileOut = std::move(file);
    return loaded;
}

}  // namespace

std::vector<std::string> ReplaceNotes::all() const
{
    std::vector<std::string> notes = conversion;
    if (!paletteReduction.empty())
        notes.push_back(paletteReduction);
    return notes;
}

std::unique_ptr<EIF::EifImageBase> loadReplacement(const PictureRecord &record, const std::filesystem::path &image,
                                                   EIF::RgbaPicture *file)
{
    return load(record, image, {}, false, file).picture;
}

LoadedReplacement loadReplacementWithNotes(const PictureMap &pictures, int index, const std::filesystem::path &image)
{
    const PictureRecord &record = pictures.at(index);
    // The group's colours are gathered before load runs, so a member that does not decode throws
    // before the image file is opened.
    return load(record, image, keptGroupColours(pictures, record), true);
}

ReplaceNotes ReplacePicture(PictureMap &pictures, int index, const std::filesystem::path &image)
{
    LoadedReplacement loaded = loadReplacementWithNotes(pictures, index, image);
    PictureRecord &record = pictures.at(index);
    record.replacement = std::move(loaded.picture);
    record.replaced = true;
    // `notes` is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(loaded.notes);
}

}  // namespace Theme
