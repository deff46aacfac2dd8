/*
 * Loads section 1 of a VBF file as an image section and turns an edited one back into stored bytes
 * with their CRC. Reading goes through ImageSectionBytes, which either points into the file or
 * owns a decompressed copy. Writing serialises first, builds the update against the old bytes, and
 * changes the file last.
 */
#include "VbfImageSection.h"

#include "Crc16.h"
#include "DataFormat.h"
#include "SectionContent.h"
#include "VbfFile.h"

#include <stdexcept>

namespace Theme {

namespace {

const char *const kNoImageSection = "Can't get image section";

const VbfBinarySection &imageSectionOf(const VbfFile &vbf)
{
    // Index 1 needs at least two sections: a size of 1 is refused, 2 passes.
    if (vbf.sections.size() <= kImageSectionIndex) {
        throw std::runtime_error(kNoImageSection);
    }
    return *vbf.sections[kImageSectionIndex];
}

}  // namespace

ImageSectionBytes::ImageSectionBytes(const VbfFile &vbf)
{
    const VbfBinarySection &section = imageSectionOf(vbf);
    const DataFormat format = DataFormat::ofHeader(vbf.asciiHeader);
    if (format.plain()) {
        // m_decompressed stays null here, which is how data() and shared() tell the two cases
        // apart.
        m_inPlace = &section.data;
    } else {
        m_decompressed = std::make_shared<const std::vector<uint8_t>>(
            sectionContent(section, frameOffset(vbf, kImageSectionIndex), format));
    }
}

ImageSection readImageSection(const VbfFile &vbf)
{
    ImageSection section;
    // The temporary lives until this statement ends, so decompressed bytes last through Parse but
    // no longer.
    section.Parse(ImageSectionBytes(vbf).data());
    return section;
}

ImageSectionUpdate updateImageSection(const VbfFile &vbf, const ImageSectionBytes &previous,
                                      std::vector<uint8_t> &&blob)
{
    const VbfBinarySection &section = imageSectionOf(vbf);
    const DataFormat format = DataFormat::ofHeader(vbf.asciiHeader);
    ImageSectionUpdate update;
    if (format.plain()) {
        // The CRC must be taken before the move empties `blob`.
        update.stored.crc16 = crc16Ccitt(blob);
        update.stored.bytes = std::move(blob);
        return update;
    }
    auto content = std::make_shared<const std::vector<uint8_t>>(std::move(blob));
    update.stored = storedSection(section, frameOffset(vbf, kImageSectionIndex), format, previous.data(), *content);
    update.content = std::move(content);
    return update;
}

void replaceImageSection(VbfFile &vbf, const ImageSection &section)
{
    const ImageSectionBytes previous(vbf);
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    ImageSectionUpdate update = updateImageSection(vbf, previous, std::move(blob));
    // For plain data `previous` points into the section replaced here, so it must not be read
    // afterwards.
    vbf.ReplaceSectionRaw(kImageSectionIndex, std::move(update.stored.bytes), update.stored.crc16);
}

}  // namespace Theme
