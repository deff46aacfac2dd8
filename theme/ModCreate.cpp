/*
 * Compares a modded theme with its stock theme and packs the changed pictures, object fields and
 * fonts as a mod package, or throws when such a change cannot be carried. createMod first refuses
 * unequal item counts, because addPictures and addFonts then use one index from the diff on both
 * image sections. Changed pictures are decoded and encoded in parallel, but named and stored one
 * after another. Each new file is stored under the name its manifest entry holds, next to the
 * digest of the stock item it replaces.
 */
#include "ModCreate.h"

#include "ExportPath.h"
#include "FontReplace.h"
#include "HeaderEntries.h"
#include "ImageSectionView.h"
#include "ParallelEach.h"
#include "PictureArchive.h"
#include "PictureDecode.h"
#include "PictureLabel.h"
#include "PngCodec.h"
#include "Sha256.h"
#include "ThemeDiff.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

#include <map>
#include <set>
#include <stdexcept>

namespace Theme {

namespace {

using Items = std::vector<ImageSectionView::ItemRef>;

[[noreturn]] void refuse(const std::string &what) { throw std::runtime_error(what); }

// Fits only nouns that take a plain "s": 1 gives "1 line", 0 gives "0 lines".
std::string plural(size_t count, const std::string &noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string sizeText(uint16_t width, uint16_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// The stock header's sw_part_number; "" when the header has none or its value is not valid UTF-8.
std::string partNumberOf(const std::string &header)
{
    const std::vector<HeaderEntry> entries = readHeaderEntries(header);
    const HeaderEntry *entry = findHeaderEntry(entries, "sw_part_number");
    // An unreadable part number does not stop the mod: manifestJson needs valid UTF-8, so the
    // value is left empty instead.
    return entry != nullptr && isValidUtf8(entry->value) ? entry->value : "";
}

void refuseAddedOrRemoved(int stockCount, int moddedCount, const std::string &noun)
{
    // Equal counts do not prove equal items. A picture swapped for one of another name passes here
    // and is refused as renamed by refuseUncarriable.
    if (stockCount != moddedCount) {
        refuse("The modded theme has " + plural(static_cast<size_t>(moddedCount), noun) + ", the stock theme " +
               std::to_string(stockCount) + ": a mod cannot add or remove " + noun + "s");
    }
}

// Only new pixels of a picture of the same name, type and size travel in a mod; a target finds the picture by name.
void refuseUncarriable(const PictureChange &change, const std::map<std::string, int> &stockNames)
{
    const std::string label = pictureLabel(change.index, change.nameA);
    const std::string reason = ": a mod changes only the pixels of a picture";
    if (change.nameChanged) {
        refuse(label + ": renamed to " + change.nameB + " in the modded theme" + reason);
    }
    if (change.typeChanged) {
        refuse(label + ": type " + std::to_string(change.typeA) + " in the stock theme, " +
               std::to_string(change.typeB) + " in the modded theme" + reason);
    }
    if (change.sizeChanged) {
        refuse(label + ": " + sizeText(change.widthA, change.heightA) + " in the stock theme, " +
               sizeText(change.widthB, change.heightB) + " in the modded theme" + reason);
    }
    // The count includes the picture itself, so 1 is unique and 2 is ambiguous. at() throws for an
    // uncounted name, so the map must hold every stock picture, as addPictures builds it.
    if (stockNames.at(change.nameA) > 1) {
        refuse(label + ": the stock theme has another picture of this name, so a mod could not tell them apart");
    }
    if (!isValidUtf8(change.nameA)) {
        refuse(label + ": the name is not valid UTF-8, which a mod's manifest cannot hold");
    }
}

// The member name of a picture's PNG file: the picture's export path below "pictures/", or the picture's index where
// that path is taken or is no plain member name.
std::string pictureFileName(const PictureChange &change, const std::set<std::string> &taken)
{
    // generic_string() separates folders with '/' on every platform; isPlainMemberName would
    // reject a '\\'.
    const std::string named = "pictures/" + exportRelativePath(change.nameA, change.index, ".png").generic_string();
    if (isPlainMemberName(named) && taken.count(named) == 0) {
        return named;
    }
    // Picture 7 becomes "pictures/picture_7.png". The manifest entry still holds the real name, so
    // a target finds the picture all the same.
    return "pictures/picture_" + std::to_string(change.index) + ".png";
}

// None of these differences stops a mod from being made; themes that agree in all of them give an
// empty list.
std::vector<std::string> notesOf(const ThemeDiff &diff)
{
    std::vector<std::string> notes;
    if (!diff.header.same()) {
        notes.push_back("The headers differ in " + plural(diff.header.lines.size(), "line") +
                        "; the header is firmware, not theme, and no part of a mod");
    }
    if (!diff.sections.empty()) {
        const size_t count = diff.sections.size();
        notes.push_back(plural(count, "section") + " other than the image section " +
                        (count == 1 ? "differs" : "differ") +
                        "; such sections are firmware, not theme, and no part of a mod");
    }
    if (!diff.unknownIntSame()) {
        notes.push_back("The image section's unknownInt differs (" + std::to_string(diff.unknownIntA) + " -> " +
                        std::to_string(diff.unknownIntB) + "); it is no part of a mod");
    }
    return notes;
}

// The stock digest and the modded PNG file of one changed picture.
struct PictureWork {
    std::string stockSha256;
    std::vector<uint8_t> png;
};

std::vector<PictureWork> encodePictures(const std::vector<PictureChange> &changes, const Items &stock,
                                        const Items &modded, const ProgressFn &progress)
{
    // Sized before the tasks start: task i writes only slot i, so the tasks need no lock, and
    // result i belongs to changes[i] in whatever order they finish.
    std::vector<PictureWork> work(changes.size());
    const auto encode = [&](int i) {
        const int index = changes[static_cast<size_t>(i)].index;
        const auto at = static_cast<size_t>(index);
        PictureWork &one = work[static_cast<size_t>(i)];
        // The digest covers the decoded pixels, not the stored bytes, so a target that stores the
        // same pixels in another way still matches.
        one.stockSha256 = sha256Hex(decodePicture(stock[at].bytes, index).picture->getRgbaData());
        const DecodedPicture picture = decodePicture(modded[at].bytes, index);
        one.png = EIF::PngCodec::encode(picture.picture->getWidth(), picture.picture->getHeight(),
                                        picture.picture->getRgbaData(), picture.record.name);
    };
    forEachInParallel(static_cast<int>(changes.size()), encode, progress);
    return work;
}

void addPictures(const ThemeDiff &diff, const ImageSectionView &stock, const ImageSectionView &modded,
                 ModPackage &package, const ProgressFn &progress)
{
    std::map<std::string, int> stockNames;
    for (const ImageSectionView::ItemRef &item : stock.images()) {
        // Counts all stock pictures, not just the changed ones: an unchanged picture of the same
        // name would make the target's lookup just as ambiguous.
        ++stockNames[archiveMemberName(item.bytes)];
    }
    // Every change is checked before the first one is decoded, so a refusal comes before the
    // expensive work.
    for (const PictureChange &change : diff.pictures.changed) {
        refuseUncarriable(change, stockNames);
    }
    std::vector<PictureWork> work = encodePictures(diff.pictures.changed, stock.images(), modded.images(), progress);
    std::set<std::string> taken;
    for (size_t i = 0; i < work.size(); ++i) {
        const PictureChange &change = diff.pictures.changed[i];
        // Type and size can come from the stock side, since refuseUncarriable let through only
        // pictures that agree in both.
        ModPicture picture{change.nameA,   pictureFileName(change, taken), change.typeA, change.widthA,
                           change.heightA, std::move(work[i].stockSha256)};
        // The file name is needed here and as the key in the package, so the entry may be moved
        // into the manifest only after both.
        taken.insert(picture.file);
        package.files.emplace(picture.file, std::move(work[i].png));
        package.manifest.pictures.push_back(std::move(picture));
    }
}

// Only a font that loads travels in a mod: a target could not use another.
void refuseUnusableFont(int index, ByteView bytes)
{
    // The loaded font is dropped; only whether loadFont throws matters. Errors other than
    // FontError pass through unchanged.
    try {
        loadFont(bytes.toVector());
    } catch (const FontError &e) {
        refuse("Font " + std::to_string(index) + " of the modded theme is no usable font (" + e.what() +
               "): a mod carries only fonts a target can use");
    }
}

void addFonts(const ThemeDiff &diff, const ImageSectionView &stock, const ImageSectionView &modded, ModPackage &package)
{
    for (const int index : diff.fonts.changed) {
        const auto at = static_cast<size_t>(index);
        refuseUnusableFont(index, modded.fonts()[at].bytes);
        // The digest is of the stock bytes, while the file holds the modded ones. The "fonts/"
        // folder keeps the name apart from the pictures' files.
        ModFont font{index, "fonts/" + std::to_string(index) + ".ttf", sha256Hex(stock.fonts()[at].bytes)};
        package.files.emplace(font.file, modded.fonts()[at].bytes.toVector());
        package.manifest.fonts.push_back(std::move(font));
    }
}

}  // namespace

CreatedMod createMod(const VbfFile &stock, const VbfFile &modded, const ModDetails &details, const ProgressFn &progress)
{
    // manifestJson relies on valid texts; testing them first reports a bad one before the themes
    // are compared.
    for (const std::string *text : {&details.name, &details.author, &details.description}) {
        if (!isValidUtf8(*text)) {
            refuse("The mod's name, author and description must be valid UTF-8");
        }
    }
    const ThemeDiff diff = compareThemes(stock, modded, progress);
    refuseAddedOrRemoved(diff.pictures.countA, diff.pictures.countB, "picture");
    refuseAddedOrRemoved(diff.objects.countA, diff.objects.countB, "object");
    // The views below are built over the data of these two objects, which therefore have to stay
    // alive as long as the views are used.
    const ImageSectionBytes stockBytes(stock);
    const ImageSectionBytes moddedBytes(modded);
    const ImageSectionView stockSection(stockBytes.data());
    const ImageSectionView moddedSection(moddedBytes.data());
    refuseAddedOrRemoved(static_cast<int>(stockSection.fonts().size()), static_cast<int>(moddedSection.fonts().size()),
                         "font");
    // Differences that only lead to notes do not count: themes that differ just in their headers
    // end here.
    if (diff.pictures.changed.empty() && diff.objects.changed.empty() && diff.fonts.changed.empty()) {
        refuse("The modded theme changes no picture, object or font of the stock theme: there is nothing to put in a "
               "mod");
    }

    CreatedMod created;
    ModManifest &manifest = created.package.manifest;
    manifest.name = details.name;
    manifest.author = details.author;
    manifest.description = details.description;
    manifest.created = manifestTime(details.created.value_or(std::time(nullptr)));
    manifest.stockPartNumber = partNumberOf(stock.asciiHeader);
    manifest.stockCrc32 = stock.headerCrc32;
    addPictures(diff, stockSection, moddedSection, created.package, progress);
    // Objects need no package file: a field changed from 100 to 104 travels as "from" 100 and "to"
    // 104 in the manifest alone.
    for (const ObjectFieldDiff &change : diff.objects.changed) {
        manifest.objects.push_back({change.row, change.field, change.a, change.b});
    }
    addFonts(diff, stockSection, moddedSection, created.package);
    created.notes = notesOf(diff);
    return created;
}

}  // namespace Theme
