#include "VbfImageSection.h"

#include "VbfFile.h"

#include <stdexcept>

namespace Theme {

namespace {

const char *const kNoImageSection = "Can't get image section";

}  // namespace

const std::vector<uint8_t> &imageSectionData(const VbfFile &vbf)
{
    if (vbf.sections.size() <= kImageSectionIndex) {
        throw std::runtime_error(kNoImageSection);
    }
    return vbf.sections[kImageSectionIndex]->data;
}

std::vector<uint8_t> imageSectionBytes(const VbfFile &vbf) { return imageSectionData(vbf); }

ImageSection readImageSection(const VbfFile &vbf)
{
    ImageSection section;
    section.Parse(imageSectionData(vbf));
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
