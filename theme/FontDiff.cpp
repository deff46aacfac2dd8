/*
 * Compares two font lists by position and words the differences. compareFonts stores an inspection
 * for each differing font, and fontChangeLabel builds its text from those alone, without the font
 * bytes. As pairing is by index, a font inserted at the front shifts the others, which then count
 * as changed wherever their bytes differ from their new partner's.
 */
#include "FontDiff.h"

#include <algorithm>

namespace Theme {

FontsDiff compareFonts(const std::vector<ImageSectionView::ItemRef> &a, const std::vector<ImageSectionView::ItemRef> &b)
{
    FontsDiff diff;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int index = static_cast<int>(i);
        if (i >= a.size()) {
            diff.added.push_back(index);
        } else if (i >= b.size()) {
            diff.removed.push_back(index);
        } else if (a[i].bytes != b[i].bytes) {
            diff.changed.push_back(index);
        } else {
            // Equal fonts leave here, before the costly inspection.
            continue;
        }
        // A changed index passes both tests and lands in both maps; an added one lands only in
        // inB, a removed one only in inA.
        if (i < a.size())
            diff.inA[index] = inspectFont(a[i].bytes);
        if (i < b.size())
            diff.inB[index] = inspectFont(b[i].bytes);
    }
    return diff;
}

std::string fontLabel(const FontInspection &inspection)
{
    if (!inspection.parses())
        return "not a font";
    const FontFacts &facts = *inspection.facts;
    if (facts.family.empty() && facts.style.empty())
        return "unnamed font";
    // At least one of the two is empty, so joining them yields the other without a stray space.
    if (facts.family.empty() || facts.style.empty())
        return facts.family + facts.style;
    return facts.family + ' ' + facts.style;
}

std::string fontChangeLabel(const FontsDiff &diff, int index)
{
    const auto a = diff.inA.find(index);
    const auto b = diff.inB.find(index);
    if (a == diff.inA.end() && b == diff.inB.end())
        return {};
    if (a == diff.inA.end())
        return '(' + fontLabel(b->second) + ')';
    // Fonts can differ in bytes yet share a label, which is then shown once instead of as "X ->
    // X".
    if (b == diff.inB.end() || fontLabel(a->second) == fontLabel(b->second))
        return '(' + fontLabel(a->second) + ')';
    return '(' + fontLabel(a->second) + " -> " + fontLabel(b->second) + ')';
}

}  // namespace Theme
