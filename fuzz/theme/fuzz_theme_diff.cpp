// The comparison of two image sections (diff's and the editor's Compare) on arbitrary bytes: the first 4 bytes give
// the length of section A (little-endian, cut to what follows), the rest after it is section B. Sections that do not
// parse and pictures that do not decode are refused with an exception; whatever compares is the same as itself and
// compares alike both ways round.
#include "FontDiff.h"
#include "ImageSectionView.h"
#include "ObjectDiff.h"
#include "PictureDiff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

std::optional<Theme::PicturesDiff> compare(const ImageSectionView &a, const ImageSectionView &b)
{
    try {
        return Theme::comparePictures(a.images(), b.images());
    } catch (const Theme::ThemeDiffError &) {
        return std::nullopt;
    }
}

void check(const ImageSectionView &a, const ImageSectionView &b)
{
    if (!Theme::compareObjects(a.header(), a.header()).same() || !Theme::compareFonts(a.fonts(), a.fonts()).same())
        std::abort();
    const Theme::ObjectsDiff objects = Theme::compareObjects(a.header(), b.header());
    if (objects.same() != Theme::compareObjects(b.header(), a.header()).same())
        std::abort();

    const std::optional<Theme::PicturesDiff> itself = compare(a, a);
    if (itself && !itself->same())
        std::abort();
    const std::optional<Theme::PicturesDiff> forth = compare(a, b);
    const std::optional<Theme::PicturesDiff> back = compare(b, a);
    if (!forth || !back)
        return;
    if (forth->same() != back->same() || forth->changed.size() != back->changed.size() ||
        forth->descriptorProblems.size() != back->descriptorProblems.size())
        std::abort();
    const size_t count = std::max(a.images().size(), b.images().size());
    for (const auto &problem : forth->descriptorProblems)
        if (problem.mismatch.index < 0 || size_t(problem.mismatch.index) >= count)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t lengthA = 0;
    std::memcpy(&lengthA, data, 4);
    lengthA = std::min<uint32_t>(lengthA, uint32_t(size - 4));
    const std::vector<uint8_t> blobA(data + 4, data + 4 + lengthA);
    const std::vector<uint8_t> blobB(data + 4 + lengthA, data + size);
    try {
        const ImageSectionView a(blobA);
        const ImageSectionView b(blobB);
        check(a, b);
    } catch (const std::runtime_error &) {
    } catch (const std::logic_error &) {  // the parser's number conversions
    }
    return 0;
}
