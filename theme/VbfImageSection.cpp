#include "VbfImageSection.h"

#include "VbfFile.h"

#include <stdexcept>

namespace Theme {

namespace {

const char *const kNoImageSection = "Can't get image section";

}  // namespace

std::vector<uint8_t> imageSectionBytes(const VbfFile &vbf)
{
    std::vector<uint8_t> blob;
    if (vbf.GetSectionRaw(kImageSectionIndex, blob) != 0) {
        throw std::runtime_error(kNoImageSection);
    }
    return blob;
}

ImageSection readImageSection(const VbfFile &vbf)
{
    ImageSection section;
    section.Parse(imageSectionBytes(vbf));
    return section;
}

void replaceImageSection(VbfFile &vbf, const ImageSection &section)
{
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    if (vbf.ReplaceSectionRaw(kImageSectionIndex, blob) != 0) {
        throw std::runtime_error(kNoImageSection);
    }
}

}  // namespace Theme
