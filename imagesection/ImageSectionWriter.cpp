/*
 * Turns an in-memory image section into its blob and swaps single items in it. SaveToVector works
 * in two passes: it first adds up the table and padded item sizes and throws if they exceed the
 * limits, then writes the tables and the data. One running address goes through both descriptor
 * lists, so the data must follow in the same order, images before fonts, with the same padding. A
 * section refused for its size leaves the caller's buffer as it was, because the checks come
 * before the clear. SaveToFile builds the whole blob in memory this way before it writes.
 */
#include "ImageSection.h"

#include "FTUtils.h"
#include "ItemName.h"
#include "SectionFormat.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

using namespace SectionFormat;

static_assert(ItemName::kFormattedLength + 1 <= kImageNameField && ItemName::kFormattedLength + 1 <= kFontNameField,
              "every formatted name fits its field with its NUL");

namespace {

std::runtime_error saveError(const std::string &what)
{
    return std::runtime_error("Save image section error. " + what);
}

// Rounds up to a multiple of 4: 5 gives (5 + 3) / 4 * 4 = 8, while 0 and 8 stay as they are.
uint64_t padded(uint64_t size) { return (size + kItemAlignment - 1) / kItemAlignment * kItemAlignment; }

void putLittleEndian32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void appendLittleEndian32(std::vector<uint8_t> &out, uint32_t value)
{
    uint8_t bytes[4];
    putLittleEndian32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Item sizes are named as signed 32-bit numbers; larger items cannot be described.
uint64_t paddedDataSize(const std::vector<ImageSection::Item> &items, const char *listName)
{
    uint64_t total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // This limit also makes the later casts of item sizes to 32 bits lossless.
        if (items[i].data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw saveError("item " + std::to_string(i) + " of the " + listName + " list is too large");
        total += padded(items[i].data.size());
    }
    return total;
}

// The descriptor form follows the list, so the addresses always match the table sizes.
void appendDescriptors(std::vector<uint8_t> &out, const std::vector<ImageSection::Item> &items, bool images,
                       uint32_t &address)
{
    appendLittleEndian32(out, static_cast<uint32_t>(items.size()));
    for (const ImageSection::Item &item : items) {
        const uint32_t size = static_cast<uint32_t>(item.data.size());
        // Zeroed for each item because a font name with its NUL takes 31 of the 32 bytes, and the
        // last one must be zero.
        uint8_t descriptor[kImageDescriptorSize] = {};
        if (images) {
            putLittleEndian32(descriptor + kImageWidthOffset, item.width);
            putLittleEndian32(descriptor + kImageHeightOffset, item.height);
            descriptor[kImageTypeOffset] = item.type;
            ItemName::format(address, size, "zip", reinterpret_cast<char *>(descriptor + kImageNameOffset));
        } else {
            ItemName::format(address, size, "ttf", reinterpret_cast<char *>(descriptor));
        }
        out.insert(out.end(), descriptor, descriptor + (images ? kImageDescriptorSize : kFontDescriptorSize));
        // Has to advance exactly as appendData does: after a 5-byte item the next address is 8
        // higher. The caller's variable is updated, so fonts continue where the images end.
        address += static_cast<uint32_t>(padded(size));
    }
}

void appendData(std::vector<uint8_t> &out, const std::vector<ImageSection::Item> &items)
{
    for (const ImageSection::Item &item : items) {
        out.insert(out.end(), item.data.begin(), item.data.end());
        out.insert(out.end(), padded(item.data.size()) - item.data.size(), uint8_t{0});
    }
}

}  // namespace

// Copies `data` into the item. An index past the end gives -1; a kind other than ZIP or TTF gives
// 0 and changes nothing. Width, height and type are used for images only.
int32_t ImageSection::ReplaceItem(enResType kind, uint32_t index, const std::vector<uint8_t> &data, uint32_t width,
                                  uint32_t height, uint8_t type)
{
    std::vector<Item> *list = kind == ZIP ? &imageSections : kind == TTF ? &ttfSections : nullptr;
    if (list == nullptr)
        return 0;
    if (index >= list->size())
        return -1;
    Item &item = (*list)[index];
    item.data = data;
    if (kind == ZIP) {
        item.width = width;
        item.height = height;
        item.type = type;
    }
    return 0;
}

int32_t ImageSection::SaveToVector(std::vector<uint8_t> &out) const
{
    // Every table part is a multiple of 4 bytes, so the data area starts aligned without filler: 2
    // records, 3 images and 1 font give 16 + 48 + 120 + 32 = 216.
    const uint64_t dataStart = tableSize(header.size(), imageSections.size(), ttfSections.size());
    const uint64_t totalSize = dataStart + paddedDataSize(imageSections, "image") + paddedDataSize(ttfSections, "font");
    if (totalSize > kMaxSectionSize)
        throw saveError("the section is too large for 32-bit item addresses");

    out.clear();
    out.reserve(totalSize);
    out.resize(kCountSize + kRecordSize * header.size());
    putLittleEndian32(out.data(), static_cast<uint32_t>(header.size()));
    if (!header.empty())
        std::memcpy(out.data() + kCountSize, header.data(), kRecordSize * header.size());

    // The size check above keeps this sum, and each address derived from it, within 32 bits.
    uint32_t address = ITEM_ADDRESS_BASE + static_cast<uint32_t>(dataStart);
    appendDescriptors(out, imageSections, true, address);
    appendDescriptors(out, ttfSections, false, address);
    appendLittleEndian32(out, unknownInt);
    appendData(out, imageSections);
    appendData(out, ttfSections);
    return 0;
}

int32_t ImageSection::SaveToFile(const std::filesystem::path &path) const
{
    std::vector<uint8_t> blob;
    SaveToVector(blob);
    // SaveToVector allows larger blobs, but the file call takes its size as a signed 32-bit
    // number.
    if (blob.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw saveError("the section is too large for a file of 2 GiB or more");
    FTUtils::bufferToFile(path, blob.data(), static_cast<int32_t>(blob.size()));
    return 0;
}
