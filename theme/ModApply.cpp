/*
 * Works out what a mod would change in a target, and separately carries those changes out. planMod
 * takes the target by const reference and goes through pictures, object fields and fonts in turn,
 * adding one result per manifest entry and an edit for those that can go in. applyModPlan then
 * writes the edits without looking at the outcomes, so a conflict stays out of the target only
 * because no edit was planned for it. Edits address the target by index, so its pictures, rows and
 * fonts must keep their places between the two calls.
 */
#include "ModApply.h"

#include "EifConverter.h"
#include "FontReplace.h"
#include "ObjectFields.h"
#include "ParallelEach.h"
#include "PngCodec.h"
#include "Sha256.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Theme {

namespace {

const char *const kDiffersFromStock = "differs from the stock this mod was made on";

// "which has 1 font", "which has 12 objects"
std::string targetHas(size_t count, const std::string &noun)
{
    return "not in the target, which has " + std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string sizeText(uint32_t width, uint32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// Where a picture of the mod lands in the target, and what it finds there.
struct PictureMatch {
    std::vector<int> indices;  // the target's pictures of the mod picture's name
    ModChangeResult result;
    std::shared_ptr<const EIF::EifImageBase> picture;  // the new picture, when it applies
};

// Two records called "logo" at 3 and 9 give one entry holding both indices, which is how
// pictureConflict sees that a name is ambiguous.
std::map<std::string, std::vector<int>> picturesByName(const PictureMap &pictures)
{
    std::map<std::string, std::vector<int>> names;
    for (const auto &[index, record] : pictures) {
        names[record.name].push_back(index);
    }
    return names;
}

// The conflict of a mod picture with the target's pictures of its name, or "" when there is none.
std::string pictureConflict(const ModPicture &modded, const std::vector<int> &indices, const PictureMap &pictures)
{
    // A name absent from the target arrives as an empty list. This test and the next leave exactly
    // one index, so the front() below is valid and unambiguous.
    if (indices.empty()) {
        return "not in the target";
    }
    if (indices.size() > 1) {
        return "the target has " + std::to_string(indices.size()) + " pictures of this name";
    }
    const PictureRecord &record = pictures.at(indices.front());
    if (record.type != modded.type) {
        return "type " + std::to_string(modded.type) + " in the mod, " + std::to_string(record.type) + " in the target";
    }
    if (record.width != modded.width || record.height != modded.height) {
        return sizeText(modded.width, modded.height) + " in the mod, " + sizeText(record.width, record.height) +
               " in the target";
    }
    return "";
}

// Decodes the mod's picture and compares the target's with the stock and the mod's (the heavy part: run in parallel).
void matchPicture(const ModPicture &modded, const ModPackage &package, const PictureMap &pictures, PictureMatch &match)
{
    const int index = match.indices.front();
    const std::string target = sha256Hex(pictures.picture(index)->getRgbaData());
    if (target == modded.stockSha256) {
        match.result.outcome = ModOutcome::Apply;
    } else {
        // A Note does not by itself mean "left alone": a target that is neither the stock nor the
        // mod's picture keeps this outcome and still receives the new picture.
        match.result.outcome = ModOutcome::Note;
        match.result.detail = kDiffersFromStock;
    }
    EIF::RgbaPicture rgba;
    try {
        rgba = EIF::PngCodec::decode(package.files.at(modded.file), modded.file);
    } catch (const std::runtime_error &e) {
        // Rethrown with the member's name, because the decoder's message alone may not tell which
        // picture failed. Unlike an unusable font, which becomes a conflict, this error is not
        // turned into a result.
        throw std::runtime_error("member " + modded.file + ": " + e.what());
    }
    // The comparison is of decoded pixels, so a differently compressed PNG of the same picture
    // still counts as equal. Returning here leaves `match.picture` null, and so no edit is
    // planned.
    if (match.result.outcome == ModOutcome::Note && sha256Hex(rgba.rgba) == target) {
        match.result.detail = "already holds the mod's picture";
        return;
    }
    std::unique_ptr<EIF::EifImageBase> picture = EIF::EifConverter::makeEif(modded.type);
    picture->setRgbaData(rgba.width, rgba.height, rgba.rgba);
    match.picture = std::move(picture);
}

void planPictures(const ModPackage &package, const PictureMap &pictures, ModPlan &plan, const ProgressFn &progress)
{
    const std::vector<ModPicture> &modded = package.manifest.pictures;
    const auto names = picturesByName(pictures);
    // Sized once before the parallel step, so each worker can write to its own element without the
    // vector moving.
    std::vector<PictureMatch> matches(modded.size());
    std::vector<int> applicable;  // positions in `modded` of the pictures that do not conflict
    for (size_t i = 0; i < modded.size(); ++i) {
        PictureMatch &match = matches[i];
        match.result.item = "picture " + modded[i].name;
        const auto found = names.find(modded[i].name);
        if (found != names.end()) {
            match.indices = found->second;
        }
        match.result.detail = pictureConflict(modded[i], match.indices, pictures);
        if (match.result.detail.empty()) {
            applicable.push_back(static_cast<int>(i));
        } else {
            match.result.outcome = ModOutcome::Conflict;
        }
    }
    forEachInParallel(
        static_cast<int>(applicable.size()),
        [&](int i) {
            // `i` counts applicable pictures, not manifest entries: with three pictures of which
            // the second conflicts, `applicable` is {0, 2} and i = 1 leads to entry 2.
            const auto at = static_cast<size_t>(applicable[static_cast<size_t>(i)]);
            matchPicture(modded[at], package, pictures, matches[at]);
        },
        progress);
    // Collected in a serial pass after the workers, so results and edits follow the manifest's
    // order whichever picture was finished first.
    for (PictureMatch &match : matches) {
        if (match.picture) {
            plan.pictures.push_back({match.indices.front(), std::move(match.picture)});
        }
        plan.results.push_back(std::move(match.result));
    }
}

// Each entry is compared with the header as given, not as earlier entries would leave it, because
// edits are only collected here.
void planObjects(const ModManifest &manifest, const std::vector<ImageSection::HeaderRecord> &header, ModPlan &plan)
{
    for (const ModObject &object : manifest.objects) {
        ModChangeResult result;
        // Rows are counted from 0 but shown from 1, so row 0 reads "object 1"; fonts are shown by
        // their index unchanged.
        result.item = "object " + std::to_string(object.row + 1) + " " + object.field;
        const int field = objectFieldNumber(object.field);
        if (static_cast<size_t>(object.row) >= header.size()) {
            result.outcome = ModOutcome::Conflict;
            result.detail = targetHas(header.size(), "object");
        } else {
            const uint32_t value = objectFieldValue(header[static_cast<size_t>(object.row)], field);
            // With from = 10 and to = 20, a target holding 10 gets an edit, 20 is noted as already
            // done, and 15 is a conflict. No edit is planned for the last two, so a value changed
            // by something else is not overwritten.
            if (value == object.from) {
                result.detail = std::to_string(object.from) + " -> " + std::to_string(object.to);
                plan.objects.push_back({object.row, field, object.to});
            } else if (value == object.to) {
                result.outcome = ModOutcome::Note;
                result.detail = "already " + std::to_string(object.to);
            } else {
                result.outcome = ModOutcome::Conflict;
                result.detail = "the target holds " + std::to_string(value) + ", the mod was made on " +
                                std::to_string(object.from);
            }
        }
        plan.results.push_back(std::move(result));
    }
}

void planFonts(const ModPackage &package, const std::vector<FontRecord> &fonts, ModPlan &plan)
{
    for (const ModFont &font : package.manifest.fonts) {
        ModChangeResult result;
        result.item = "font " + std::to_string(font.index);
        if (static_cast<size_t>(font.index) >= fonts.size()) {
            result.outcome = ModOutcome::Conflict;
            result.detail = targetHas(fonts.size(), "font");
            plan.results.push_back(std::move(result));
            continue;
        }
        const std::vector<uint8_t> &bytes = package.files.at(font.file);
        const ByteView target = fonts[static_cast<size_t>(font.index)].bytes();
        // Compared before loading, so a font that is already in place is never parsed and cannot
        // be reported as unusable.
        if (target == ByteView(bytes)) {
            result.outcome = ModOutcome::Note;
            result.detail = "already holds the mod's font";
            plan.results.push_back(std::move(result));
            continue;
        }
        std::shared_ptr<const LoadedFont> loaded;
        try {
            loaded = std::make_shared<const LoadedFont>(loadFont(bytes));
        } catch (const FontError &e) {
            result.outcome = ModOutcome::Conflict;
            result.detail = std::string("the mod's font is unusable: ") + e.what();
            plan.results.push_back(std::move(result));
            continue;
        }
        // A target font that is not the expected stock is still replaced; the note only tells the
        // user.
        if (sha256Hex(target) != font.stockSha256) {
            result.outcome = ModOutcome::Note;
            result.detail = kDiffersFromStock;
        }
        plan.fonts.push_back({font.index, std::move(loaded)});
        plan.results.push_back(std::move(result));
    }
}

}  // namespace

std::string ModChangeResult::text() const { return detail.empty() ? item : item + ": " + detail; }

size_t ModPlan::count(ModOutcome outcome) const
{
    return static_cast<size_t>(std::count_if(results.begin(), results.end(),
                                             [outcome](const ModChangeResult &r) { return r.outcome == outcome; }));
}

ModPlan planMod(const ModPackage &package, const PictureMap &pictures,
                const std::vector<ImageSection::HeaderRecord> &header, const std::vector<FontRecord> &fonts,
                const ProgressFn &progress)
{
    ModPlan plan;
    planPictures(package, pictures, plan, progress);
    planObjects(package.manifest, header, plan);
    planFonts(package, fonts, plan);
    return plan;
}

void applyModPlan(const ModPlan &plan, PictureMap &pictures, std::vector<ImageSection::HeaderRecord> &header,
                  std::vector<FontRecord> &fonts)
{
    // The at() calls throw std::out_of_range when an index no longer exists in the target. Edits
    // written before that point stay in place, as nothing is rolled back.
    for (const ModPlan::PictureEdit &edit : plan.pictures) {
        PictureRecord &record = pictures.at(edit.index);
        record.replacement = edit.picture;
        record.replaced = true;
    }
    for (const ModPlan::ObjectEdit &edit : plan.objects) {
        setObjectField(header.at(static_cast<size_t>(edit.row)), edit.field, edit.value);
    }
    for (const ModPlan::FontEdit &edit : plan.fonts) {
        fonts.at(static_cast<size_t>(edit.index)).replacement = edit.font;
    }
}

}  // namespace Theme
