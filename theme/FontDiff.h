#pragma once
// Comparison of the font items of two image sections.

#include "ImageSectionView.h"

#include <vector>

namespace Theme {

struct FontsDiff {
    std::vector<int> changed;  // indices, counted from 0, of fonts whose bytes differ
    std::vector<int> added;    // indices only the second section has
    std::vector<int> removed;  // indices only the first section has

    bool same() const { return changed.empty() && added.empty() && removed.empty(); }
};

// Compares the font items `a` and `b` by index: font n of one with font n of the other, by their bytes; fonts past
// the shorter list are added or removed. Never throws except std::bad_alloc.
FontsDiff compareFonts(const std::vector<ImageSectionView::ItemRef> &a,
                       const std::vector<ImageSectionView::ItemRef> &b);

}  // namespace Theme
