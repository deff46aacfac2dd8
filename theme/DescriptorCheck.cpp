#include "DescriptorCheck.h"

#include "EifHeader.h"
#include "PictureMemberReader.h"

#include <optional>
#include <stdexcept>

namespace Theme {

namespace {

std::string describe(uint32_t width, uint32_t height, unsigned type)
{
    return std::to_string(width) + " x " + std::to_string(height) + " type " + std::to_string(type);
}

// The EIF header at the start of the archive's member as stored, or nothing when it cannot be had.
std::optional<EIF::EifHeader> storedHeader(const std::vector<uint8_t> &archive)
{
    try {
        PictureMemberReader member(archive);
        return EIF::EifHeader::peek(member.readStart(EIF::EifHeader::kSize));
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

}  // namespace

std::string DescriptorMismatch::message() const
{
    return "Picture " + std::to_string(index) + ": descriptor says " +
           describe(descriptorWidth, descriptorHeight, descriptorType) + ", archive holds " +
           describe(width, height, type);
}

std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSection &section)
{
    std::vector<DescriptorMismatch> mismatches;
    for (size_t i = 0; i < section.imageSections.size(); ++i) {
        const ImageSection::Item &item = section.imageSections[i];
        const std::optional<EIF::EifHeader> header = storedHeader(item.data);
        if (header && (item.width != header->width || item.height != header->height || item.type != header->type)) {
            mismatches.push_back(
                {static_cast<int>(i), item.width, item.height, item.type, header->width, header->height, header->type});
        }
    }
    return mismatches;
}

}  // namespace Theme
