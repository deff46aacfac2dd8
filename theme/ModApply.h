#pragma once
// Applying a mod to a theme, which may be another software version of the same cluster than the stock theme the
// mod was made on: pictures are found by member name, objects by row, fonts by index. The plan says for each change
// whether it applies, applies with a note, or conflicts, and holds the edits of those that apply; the tool and the
// editor each put the edits into their theme their own way (applyModPlan, an undo step).

#include "EifImageBase.h"
#include "FontRecord.h"
#include "ImageSection.h"
#include "ModPackage.h"
#include "PictureMap.h"
#include "Progress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Theme {

enum class ModOutcome {
    Apply,     // the target holds the stock item: the change applies
    Note,      // the change applies (or is there already), with something the user should know
    Conflict,  // the change cannot apply to the target
};

// What one change of a mod comes to on a target.
struct ModChangeResult {
    // The change: "picture needles/needle_03.eif", "object 13 X" (objects numbered from 1, as the Objects table
    // shows them), "font 0".
    std::string item;
    ModOutcome outcome = ModOutcome::Apply;
    // Apply: the new value of an object ("100 -> 104"), else empty. Note and Conflict: why ("differs from the stock
    // this mod was made on", "32 x 32 in the mod, 40 x 40 in the target").
    std::string detail;

    // item, and ": " and detail when there is a detail.
    std::string text() const;
};

struct ModPlan {
    struct PictureEdit {
        int index = 0;                                     // the target's picture
        std::shared_ptr<const EIF::EifImageBase> picture;  // the new picture, of the target picture's type and size
    };
    struct ObjectEdit {
        int row = 0;
        int field = 0;  // objectFieldNumber
        uint32_t value = 0;
    };
    struct FontEdit {
        int index = 0;
        std::shared_ptr<const LoadedFont> font;  // the mod's font, checked by loadFont
    };

    // One result per change of the manifest, in its order: pictures, objects, fonts.
    std::vector<ModChangeResult> results;
    // The changes that apply and change something (a change whose item already holds the new state is noted, not
    // edited).
    std::vector<PictureEdit> pictures;
    std::vector<ObjectEdit> objects;
    std::vector<FontEdit> fonts;

    // Number of results with `outcome`.
    size_t count(ModOutcome outcome) const;
};

// Plans `package` against a theme: its pictures (PictureMap::picture: a replaced picture counts as it now shows),
// its objects table `header` and its font items `fonts`.
// - A picture conflicts when no picture of the target has its name, several have it, or the one that has it is of
//   another type or size. Else it applies when the target's RGBA has the SHA-256 of the stock picture; it applies
//   with the note "differs from the stock this mod was made on" when not, and is noted "already holds the mod's
//   picture" (no edit) when the target shows the mod's pixels already.
// - An object field conflicts when the target has no such row ("not in the target, which has 12 objects") or holds
//   another value than the mod's "from" ("the target holds 100, the mod was made on 96"); it is noted "already 104"
//   (no edit) when the target holds the new value.
// - A font conflicts when the target has no font of that index, or when the mod's font is no usable font ("the mod's
//   font is unusable: not a TrueType or OpenType font": loadFont examines it in a child process); the notes are those
//   of pictures, on the font's bytes as the target now holds them (FontRecord::bytes).
// The mod's PNG files are decoded (in parallel, with the target's pictures; `progress` gets (i, N) for the N
// pictures) into pictures of the target picture's type. Throws std::runtime_error "member <file>: <the PNG reader's
// message>" for a PNG file that does not decode, and PictureMap::picture's errors for a target picture that does not.
ModPlan planMod(const ModPackage &package, const PictureMap &pictures,
                const std::vector<ImageSection::HeaderRecord> &header, const std::vector<FontRecord> &fonts,
                const ProgressFn &progress = {});

// Puts the edits of `plan` into a theme as the tool holds it: every edited picture's record gets the new picture as
// its replacement and is marked replaced, every edited field of `header` its value, every edited font record the
// mod's font as its replacement; packVBF then writes them. The plan must have been made for these pictures, this
// header and these fonts.
void applyModPlan(const ModPlan &plan, PictureMap &pictures, std::vector<ImageSection::HeaderRecord> &header,
                  std::vector<FontRecord> &fonts);

}  // namespace Theme
