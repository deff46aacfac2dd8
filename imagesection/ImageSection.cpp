#include "ImageSection.h"

#include "ByteReader.h"
#include "FTUtils.h"
#include "ItemName.h"
#include "SectionFormat.h"

#include <cstring>
#include <stdexcept>
#include <string>

static_assert(sizeof(ImageSection::HeaderRecord) == SectionFormat::kRecordSize,
              "a header record is copied to and from the blob as one block");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "header records are copied as little-endian blocks");

using namespace SectionFormat;

namespace {

std::runtime_error parseError(const std::string &what)
{
    return std::runtime_error("Parse image section error. " + what);
}

// Offsets of the table parts; computed in 64 bits from 32-bit counts, so they cannot wrap.
struct Layout {
    uint32_t recordCount = 0;
    uint32_t imageCount = 0;
    uint32_t fontCount = 0;
    uint64_t imageDescriptors = 0;
    uint64_t fontDescriptors = 0;
    uint64_t unknownInt = 0;
};

uint32_t readCount(const ByteReader &in, uint64_t offset, const char *what)
{
    if (!in.contains(offset, kCountSize))
        throw parseError(std::string("blob too short for the ") + what + " count");
    return in.u32(offset);
}

void requireTable(const ByteReader &in, uint64_t offset, uint32_t count, uint64_t entrySize, const char *what)
{
    if (!in.contains(offset, count * entrySize))
        throw parseError("blob too short for " + std::to_string(count) + " " + what);
}

Layout readLayout(const ByteReader &in)
{
    Layout layout;
    layout.recordCount = readCount(in, 0, "header record");
    requireTable(in, kCountSize, layout.recordCount, kRecordSize, "header records");

    const uint64_t imageCountOffset = kCountSize + kRecordSize * layout.recordCount;
    layout.imageCount = readCount(in, imageCountOffset, "image item");
    layout.imageDescriptors = imageCountOffset + kCountSize;
    requireTable(in, layout.imageDescriptors, layout.imageCount, kImageDescriptorSize, "image descriptors");

    const uint64_t fontCountOffset = layout.imageDescriptors + kImageDescriptorSize * layout.imageCount;
    layout.fontCount = readCount(in, fontCountOffset, "font item");
    layout.fontDescriptors = fontCountOffset + kCountSize;
    requireTable(in, layout.fontDescriptors, layout.fontCount, kFontDescriptorSize, "font descriptors");

    layout.unknownInt = layout.fontDescriptors + kFontDescriptorSize * layout.fontCount;
    if (!in.contains(layout.unknownInt, kCountSize))
        throw parseError("blob too short for the value after the font descriptors");
    return layout;
}

// A name field may lack its NUL; then the name ends with the field.
std::string nameInField(const ByteReader &in, uint64_t offset, uint64_t fieldSize)
{
    const char *field = reinterpret_cast<const char *>(in.at(offset, fieldSize));
    const void *nul = std::memchr(field, '\0', fieldSize);
    return std::string(field, nul ? static_cast<const char *>(nul) : field + fieldSize);
}

// Where an item's bytes lie in the blob.
struct ItemPlace {
    uint64_t offset;
    uint32_t size;
};

ItemPlace locateItem(const ByteReader &in, const std::string &name)
{
    const ItemName::Location location = ItemName::parse(name);
    if (location.address < ImageSection::ITEM_ADDRESS_BASE)
        throw parseError("item " + name + " has an address below the item address base");
    const uint64_t offset = location.address - ImageSection::ITEM_ADDRESS_BASE;
    if (!in.contains(offset, location.size))
        throw parseError("item " + name + " lies outside the section");
    return {offset, location.size};
}

void copyItem(const ByteReader &in, const ItemPlace &place, std::vector<uint8_t> &out)
{
    const uint8_t *bytes = in.at(place.offset, place.size);
    out.assign(bytes, bytes + place.size);
}

// Descriptors may name overlapping bytes, and every item gets a copy of its own: a small blob whose descriptors
// all name one large item would take gigabytes. What the items claim together is bounded by the blob's size
// before anything is copied; a few descriptors that share an item stay well within the bound.
constexpr uint64_t kClaimFactor = 8;
constexpr uint64_t kClaimAllowance = uint64_t{64} << 20;

// The places of the image items, then those of the font items, each in blob order.
std::vector<ItemPlace> locateItems(const ByteReader &in, const Layout &layout)
{
    std::vector<ItemPlace> places;
    places.reserve(uint64_t{layout.imageCount} + layout.fontCount);
    for (uint32_t i = 0; i < layout.imageCount; ++i) {
        const uint64_t descriptor = layout.imageDescriptors + kImageDescriptorSize * i;
        places.push_back(locateItem(in, nameInField(in, descriptor + kImageNameOffset, kImageNameField)));
    }
    for (uint32_t i = 0; i < layout.fontCount; ++i) {
        const uint64_t descriptor = layout.fontDescriptors + kFontDescriptorSize * i;
        places.push_back(locateItem(in, nameInField(in, descriptor, kFontNameField)));
    }
    uint64_t claimed = 0;
    for (const ItemPlace &place : places)
        claimed += place.size;
    if (claimed > kClaimFactor * in.size() + kClaimAllowance)
        throw std::runtime_error("Image section error. Items claim " + std::to_string(claimed) +
                                 " bytes from a section of " + std::to_string(in.size()) + " bytes");
    return places;
}

}  // namespace

void ImageSection::Parse(const std::vector<uint8_t> &blob)
{
    const ByteReader in(blob.data(), blob.size());
    const Layout layout = readLayout(in);
    const std::vector<ItemPlace> places = locateItems(in, layout);

    header.resize(layout.recordCount);
    if (layout.recordCount > 0)
        std::memcpy(header.data(), in.at(kCountSize, kRecordSize * layout.recordCount),
                    kRecordSize * layout.recordCount);
    unknownInt = in.u32(layout.unknownInt);

    imageSections.resize(layout.imageCount);
    for (uint32_t i = 0; i < layout.imageCount; ++i) {
        const uint64_t descriptor = layout.imageDescriptors + kImageDescriptorSize * i;
        Item &item = imageSections[i];
        item.kind = ZIP;
        item.width = in.u32(descriptor + kImageWidthOffset);
        item.height = in.u32(descriptor + kImageHeightOffset);
        item.type = in.u8(descriptor + kImageTypeOffset);
        copyItem(in, places[i], item.data);
    }

    ttfSections.resize(layout.fontCount);
    for (uint32_t i = 0; i < layout.fontCount; ++i) {
        Item &item = ttfSections[i];
        item.kind = TTF;  // width, height and type stay as they were
        copyItem(in, places[layout.imageCount + i], item.data);
    }
}

void ImageSection::ParseFile(const std::filesystem::path &path)
{
    std::vector<uint8_t> blob;
    FTUtils::fileToVector(path, blob);
    Parse(blob);
}

int32_t ImageSection::GetItemsCount(enResType kind) const
{
    switch (kind) {
    case ZIP: return static_cast<int32_t>(imageSections.size());
    case TTF: return static_cast<int32_t>(ttfSections.size());
    }
    return 0;
}

int32_t ImageSection::GetItemData(enResType kind, uint32_t index, std::vector<uint8_t> &out) const
{
    const std::vector<Item> *list = kind == ZIP ? &imageSections : kind == TTF ? &ttfSections : nullptr;
    if (list == nullptr || index >= list->size())
        return -1;
    const std::vector<uint8_t> &data = (*list)[index].data;
    if (&out != &data)
        out = data;
    return 0;
}

void ImageSection::GetItemData(const std::vector<uint8_t> &blob, const char *name, std::vector<uint8_t> &out)
{
    const ByteReader in(blob.data(), blob.size());
    copyItem(in, locateItem(in, std::string(name)), out);
}
