/*
 * Compares the size and type in each image item's descriptor with those of the picture itself. All
 * three public searches end in mismatchesOf, which walks the items in order and asks headerOf for
 * the picture's values. These come from the decoded record if there is one, else from the start of
 * the archive's member. The searches change neither the section nor the map.
 */
#include "DescriptorCheck.h"

#include "EifHeader.h"
#include "PictureLabel.h"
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
std::optional<EIF::EifHeader> storedHeader(ByteView archive)
{
    // An archive that does not open or read ends as "no header" instead of stopping the whole
    // check. Other exceptions, such as std::bad_alloc, pass through.
    try {
        PictureMemberReader member(archive);
        return EIF::EifHeader::peek(member.readStart(EIF::EifHeader::kSize));
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

// The header fields of picture `index`: as its decode read them into its record in `decoded`, or as stored.
std::optional<EIF::EifHeader> headerOf(const ImageSectionView::ItemRef &item, int index, const PictureMap *decoded)
{
    if (decoded) {
        // Records are matched by index alone, so `decoded` must come from the same section as the
        // items.
        const auto found = decoded->find(index);
        if (found != decoded->end()) {
            // Only the three fields compared later are filled in.
            EIF::EifHeader header;
            header.type = found->second.type;
            header.width = found->second.width;
            header.height = found->second.height;
            return header;
        }
    }
    // Also reached with a map given, for pictures without a record, such as those after the one
    // where an unpack failed.
    return storedHeader(item.bytes);
}

std::vector<DescriptorMismatch> mismatchesOf(const std::vector<ImageSectionView::ItemRef> &items,
                                             const PictureMap *decoded)
{
    std::vector<DescriptorMismatch> mismatches;
    for (size_t i = 0; i < items.size(); ++i) {
        const ImageSectionView::ItemRef &item = items[i];
        const int index = static_cast<int>(i);
        const std::optional<EIF::EifHeader> header = headerOf(item, index, decoded);
        // A skipped item still counts for the index: if item 2 is unreadable, the next one is
        // still picture 3.
        if (!header)
            continue;
        if (auto mismatch = descriptorMismatch(item, index, header->width, header->height, header->type))
            mismatches.push_back(*mismatch);
    }
    return mismatches;
}

}  // namespace

std::string DescriptorMismatch::message() const
{
    return pictureLabel(index, {}) + ": descriptor says " +
           describe(descriptorWidth, descriptorHeight, descriptorType) + ", archive holds " +
           describe(width, height, type);
}

bool DescriptorMismatch::operator==(const DescriptorMismatch &other) const
{
    return index == other.index && descriptorWidth == other.descriptorWidth &&
           descriptorHeight == other.descriptorHeight && descriptorType == other.descriptorType &&
           width == other.width && height == other.height && type == other.type;
}

std::optional<DescriptorMismatch> descriptorMismatch(const ImageSectionView::ItemRef &item, int index, uint16_t width,
                                                     uint16_t height, uint8_t type)
{
    if (item.width == width && item.height == height && item.type == type)
        return std::nullopt;
    return DescriptorMismatch{index, item.width, item.height, item.type, width, height, type};
}

std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSection &section)
{
    std::vector<ImageSectionView::ItemRef> items;
    for (const ImageSection::Item &item : section.imageSections) {
        // The ByteView refers to the item's own bytes, so `section` must stay alive and unchanged
        // until the comparison is done.
        items.push_back({item.width, item.height, item.type, ByteView(item.data)});
    }
    return mismatchesOf(items, nullptr);
}

std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSectionView &section)
{
    return mismatchesOf(section.images(), nullptr);
}

std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSectionView &section, const PictureMap &decoded)
{
    return mismatchesOf(section.images(), &decoded);
}

}  // namespace Theme
