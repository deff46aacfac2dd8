#pragma once
// The font items of an open theme: each item's bytes in place in the image section, what examining them found, and
// the font that replaces it at the next save. The editor's Fonts tab, the tool's font commands and the pack share
// these records.

#include "ByteView.h"
#include "FontFacts.h"
#include "FontProbe.h"

#include <memory>
#include <vector>

class ImageSectionView;
class VbfFile;

namespace Theme {

// A font read for a replacement (a file the user picked, a font from a mod package): bytes that parse as a font.
struct LoadedFont {
    std::vector<uint8_t> bytes;
    FontFacts facts;
};

struct FontRecord {
    int index = 0;  // the font item's index, counted from 0
    // The item's bytes inside section 1 of the VbfFile the theme was opened from (or last saved to): whoever owns the
    // records keeps that file alive and its section 1 unchanged, as for pictures.
    ByteView stored;
    FontInspection storedInspection;  // what inspectFont found in `stored` (nothing until inspectStoredFonts)
    // What the next save writes in place of `stored`; null when the item keeps its bytes.
    std::shared_ptr<const LoadedFont> replacement;

    bool replaced() const { return replacement != nullptr; }
    // The bytes the theme now holds for the item: the replacement's, else the stored ones.
    ByteView bytes() const;
    // What the theme's font now is: the replacement's facts, else storedInspection.
    FontInspection inspection() const;
};

// The records of the section's font items, in item order, their bytes in place (valid while the section's bytes
// live), not yet inspected.
std::vector<FontRecord> fontRecords(const ImageSectionView &section);

// Fills every record's storedInspection with inspectFont(stored), one child process per font; `limits` as there.
void inspectStoredFonts(std::vector<FontRecord> &fonts, const FontProbeLimits &limits = {});

// Points every record's `stored` at its item in the image-section blob `blob` (the section after a save) and makes each
// replaced record's replacement its stored font: `stored` the written bytes, storedInspection its facts, no
// replacement. Records beyond the section's font items keep their views (there are none after a pack of the same
// records).
void recordFontsSaved(const std::vector<uint8_t> &blob, std::vector<FontRecord> &fonts);

}  // namespace Theme
