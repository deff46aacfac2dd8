#include "ThemeDiff.h"

#include "VbfFile.h"
#include "VbfImageSection.h"

namespace Theme {

namespace {

// Section 1 of `vbf`, read in place.
ImageSectionView imageSectionOf(const VbfFile &vbf, DiffSide side)
{
    try {
        return ImageSectionView(imageSectionData(vbf));
    } catch (const std::runtime_error &e) {
        throw ThemeDiffError(side, -1, "", e.what());
    } catch (const std::logic_error &e) {
        throw ThemeDiffError(side, -1, "", e.what());
    }
}

}  // namespace

bool ThemeDiff::same() const
{
    return header.same() && sections.empty() && objects.same() && pictures.same() && fonts.same() && unknownIntSame();
}

ThemeDiff compareThemes(const VbfFile &a, const VbfFile &b, const ProgressFn &progress)
{
    ThemeDiff diff;
    diff.header = compareHeaders(a.asciiHeader, b.asciiHeader);
    diff.sections = compareSections(a, b);
    const ImageSectionView sectionA = imageSectionOf(a, DiffSide::A);
    const ImageSectionView sectionB = imageSectionOf(b, DiffSide::B);
    diff.objects = compareObjects(sectionA.header(), sectionB.header());
    diff.fonts = compareFonts(sectionA.fonts(), sectionB.fonts());
    diff.unknownIntA = sectionA.unknownInt();
    diff.unknownIntB = sectionB.unknownInt();
    diff.pictures = comparePictures(sectionA.images(), sectionB.images(), progress);
    return diff;
}

}  // namespace Theme
