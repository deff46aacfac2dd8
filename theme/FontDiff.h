#pragma once
// Comparison of the font items of two image sections.

#include "FontProbe.h"
#include "ImageSectionView.h"

#include <map>
#include <string>
#include <vector>

namespace Theme {

struct FontsDiff {
    std::vector<int> changed;  // indices, counted from 0, of fonts whose bytes differ
    std::vector<int> added;    // indices only the second section has
    std::vector<int> removed;  // indices only the first section has
    // What each font listed above is (inspectFont): `inA` for the changed and removed ones as the first section holds
    // them, `inB` for the changed and added ones as the second holds them.
    std::map<int, FontInspection> inA;
    std::map<int, FontInspection> inB;

    bool same() const { return changed.empty() && added.empty() && removed.empty(); }
};

// Compares the font items `a` and `b` by index: font n of one with font n of the other, by their bytes; fonts past
// the shorter list are added or removed. Every font that differs is inspected (one child process each); fonts that
// are the same are not. Never throws except std::bad_alloc.
FontsDiff compareFonts(const std::vector<ImageSectionView::ItemRef> &a,
                       const std::vector<ImageSectionView::ItemRef> &b);

// A font in a few words: "<family> <style>" ("DejaVu Serif Bold"), one of them when the other is empty, "unnamed
// font" when both are, "not a font" when it does not parse.
std::string fontLabel(const FontInspection &inspection);

// What a diff says about font `index` after its kind ("changed", "added", "removed"): "(DejaVu Serif Bold -> DejaVu
// Sans Book)" for a changed font whose label changed, "(DejaVu Sans Book)" otherwise.
std::string fontChangeLabel(const FontsDiff &diff, int index);

}  // namespace Theme
