/*
 * Compares two themes part by part and collects the results in one ThemeDiff. The headers and the
 * other sections are compared straight from the files; then each image section is read and parsed,
 * A before B, and its objects, fonts, unknownInt and pictures are compared.
 */
#include "ThemeDiff.h"

#include "VbfFile.h"
#include "VbfImageSection.h"

namespace Theme {

namespace {

// What `read` gives; its errors become ThemeDiffErrors of `side`.
template <typename Read>
auto onSide(DiffSide side, Read read) -> decltype(read())
{
    // Two handlers are needed because runtime_error and logic_error, the base of invalid_argument
    // and out_of_range, are unrelated types. The index -1 and the empty name say that no single
    // picture is to blame.
    try {
        return read();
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
    // A is read and parsed completely before B is touched, so when both files are unreadable the
    // error names A.
    const ImageSectionBytes bytesA = onSide(DiffSide::A, [&a] { return ImageSectionBytes(a); });
    const ImageSectionView sectionA = onSide(DiffSide::A, [&bytesA] { return ImageSectionView(bytesA.data()); });
    const ImageSectionBytes bytesB = onSide(DiffSide::B, [&b] { return ImageSectionBytes(b); });
    const ImageSectionView sectionB = onSide(DiffSide::B, [&bytesB] { return ImageSectionView(bytesB.data()); });
    diff.objects = compareObjects(sectionA.header(), sectionB.header());
    diff.fonts = compareFonts(sectionA.fonts(), sectionB.fonts());
    diff.unknownIntA = sectionA.unknownInt();
    diff.unknownIntB = sectionB.unknownInt();
    diff.pictures = comparePictures(sectionA.images(), sectionB.images(), progress);
    return diff;
}

}  // namespace Theme
