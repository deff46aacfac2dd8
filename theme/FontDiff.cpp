#include "FontDiff.h"

#include <algorithm>

namespace Theme {

FontsDiff compareFonts(const std::vector<ImageSectionView::ItemRef> &a, const std::vector<ImageSectionView::ItemRef> &b)
{
    FontsDiff diff;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int index = static_cast<int>(i);
        if (i >= a.size())
            diff.added.push_back(index);
        else if (i >= b.size())
            diff.removed.push_back(index);
        else if (a[i].bytes != b[i].bytes)
            diff.changed.push_back(index);
    }
    return diff;
}

}  // namespace Theme
