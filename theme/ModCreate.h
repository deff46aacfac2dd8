#pragma once
// Making a mod: what a modded theme changes against its stock theme, as a package (ModPackage.h).

#include "ModPackage.h"
#include "Progress.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

class VbfFile;

namespace Theme {

// What the maker says about the mod.
struct ModDetails {
    std::string name;
    std::string author;
    std::string description;
    std::optional<std::time_t> created;  // the creation time; the current time when not given
};

struct CreatedMod {
    ModPackage package;
    // What the two themes differ in that a mod does not carry: the header's lines, sections other than the image
    // section, the image section's unknownInt. They are firmware, not theme; the maker should know they stay behind.
    std::vector<std::string> notes;
};

// Compares `modded` against `stock` (compareThemes) and packs every difference a mod carries: each picture whose
// pixels changed (its new pixels as an RGBA PNG file named after its member, "pictures/needles/needle_03.png", with
// type, size and the SHA-256 of the stock picture's RGBA), each changed object field (row, field, stock value, new
// value) and each changed font (its bytes as "fonts/<index>.ttf", with the SHA-256 of the stock font). The manifest
// holds `details`, the creation time (manifestTime), the stock header's sw_part_number and the stock file's CRC-32
// as its header records it. `progress` gets the comparison's reports, then (i, K) for the K changed pictures.
// Throws compareThemes' errors (ThemeDiffError: side A is the stock theme), and std::runtime_error for what a mod
// cannot carry in this version: pictures, objects or fonts added or removed ("The modded theme has 26 pictures, the
// stock theme 24: a mod cannot add or remove pictures"), a picture renamed, retyped or resized ("Picture 5 (a.eif): 40
// x 200 in the stock theme, 48 x 200 in the modded theme: a mod changes only the pixels of a picture"), a changed
// picture whose name another stock picture shares or that is not valid UTF-8, a text of `details` that is not valid
// UTF-8, a changed font that loadFont refuses ("Font 1 of the modded theme is no usable font (not a TrueType or
// OpenType font): a mod carries only fonts a target can use"), and two themes that differ in nothing a mod carries
// ("The modded theme changes no picture, object or font of the stock theme: there is nothing to put in a mod").
// Either theme may store its image section LZSS-compressed (ImageSectionBytes).
CreatedMod createMod(const VbfFile &stock, const VbfFile &modded, const ModDetails &details,
                     const ProgressFn &progress = {});

}  // namespace Theme
