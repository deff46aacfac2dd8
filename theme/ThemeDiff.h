#pragma once
// Comparison of two themes: what a second VBF file changes against a first one, for `clustertool diff` and the
// editor's Compare, so that both report the same differences.

#include "FontDiff.h"
#include "HeaderDiff.h"
#include "ObjectDiff.h"
#include "PictureDiff.h"
#include "Progress.h"
#include "SectionDiff.h"
#include "ThemeDiffError.h"

#include <cstdint>
#include <vector>

class VbfFile;

namespace Theme {

struct ThemeDiff {
    HeaderDiff header;                  // the ASCII header, line by line
    std::vector<SectionDiff> sections;  // the binary sections other than the image section
    ObjectsDiff objects;                // the objects table
    PicturesDiff pictures;
    FontsDiff fonts;
    // The image section's unknownInt in each theme: a value the cluster receives that no other part shows.
    uint32_t unknownIntA = 0;
    uint32_t unknownIntB = 0;

    bool unknownIntSame() const { return unknownIntA == unknownIntB; }
    // True when nothing differs; re-encoded pictures are no difference.
    bool same() const;
};

// Compares the theme in `b` against the one in `a`: the headers (compareHeaders), the sections other than the
// image section (compareSections), and the image sections' contents: objects (compareObjects), pictures
// (comparePictures, which decodes them in parallel; `progress` is its progress), fonts (compareFonts) and
// unknownInt. Both files stay unchanged.
// Throws ThemeDiffError naming the side (A before B) when a file has no image section ("Can't get image section"),
// its image section cannot be read (ImageSectionBytes: a data format this version cannot read, a stream that does
// not decode) or does not parse (the parser's message; its std::invalid_argument / std::out_of_range are
// turned into ThemeDiffError too), and comparePictures' errors.
ThemeDiff compareThemes(const VbfFile &a, const VbfFile &b, const ProgressFn &progress = {});

}  // namespace Theme
