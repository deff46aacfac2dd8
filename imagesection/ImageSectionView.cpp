#include "ImageSectionView.h"

#include "ByteReader.h"
#include "ItemName.h"
#include "SectionFormat.h"

#include <cstring>
#include <stdexcept>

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

ByteView locateItem(const ByteReader &in, const std::string &name)
{
    const ItemName::Location location = ItemName::parse(name);
    if (location.address < ImageSection::ITEM_ADDRESS_BASE)
        throw parseError("item " + name + " has an address below the item address base");
    const uint64_t offset = location.address - ImageSection::ITEM_ADDRESS_BASE;
    if (!in.contains(offset, location.size))
        throw parseError("item " + name + " lies outside the section");
    return ByteView(in.at(offset, location.size), location.size);
}

// Descriptors may name overlapping bytes, and a parse gives every item a copy of its own: a small blob whose
// descriptors all name one large item would take gigabytes. What the items claim together is bounded by the blob's
// size before anything is copied; a few descriptors that share an item stay well within the bound. A view copies
// nothing, yet it refuses what a parse refuses, so that reading a blob either way fails alike.
constexpr uint64_t kClaimFactor = 8;
constexpr uint64_t kClaimAllowance = uint64_t{64} << 20;

void checkClaims(const ByteReader &in, const std::vector<ImageSectionView::ItemRef> &images,
                 const std::vector<ImageSectionView::ItemRef> &fonts)
{
    uint64_t claimed = 0;
    for (const auto *list : {&images, &fonts})
        for (const ImageSectionView::ItemRef &item : *list)
            claimed += item.bytes.size();
    if (claimed > kClaimFactor * in.size() + kClaimAllowance)
        throw std::runtime_error("Image section error. Items claim " + std::to_string(claimed) +
                                 " bytes from a section of " + std::to_string(in.size()) + " bytes");
}

}  // namespace

ImageSectionView::ImageSectionView(ByteView blob) : m_blob(blob)
{
    const ByteReader in(blob.data(), blob.size());
    const Layout layout = readLayout(in);
    m_recordCount = layout.recordCount;
    m_unknownInt = in.u32(layout.unknownInt);
    // The image items, then the font items, each in blob order.
    m_images.reserve(layout.imageCount);
    for (uint32_t i = 0; i < layout.imageCount; ++i) {
        const uint64_t descriptor = layout.imageDescriptors + kImageDescriptorSize * i;
        ItemRef item;
        item.bytes = locateItem(in, nameInField(in, descriptor + kImageNameOffset, kImageNameField));
        item.width = in.u32(descriptor + kImageWidthOffset);
        item.height = in.u32(descriptor + kImageHeightOffset);
        item.type = in.u8(descriptor + kImageTypeOffset);
        m_images.push_back(item);
    }
    m_fonts.reserve(layout.fontCount);
    for (uint32_t i = 0; i < layout.fontCount; ++i) {
        const uint64_t descriptor = layout.fontDescriptors + kFontDescriptorSize * i;
        ItemRef item;
        item.bytes = locateItem(in, nameInField(in, descriptor, kFontNameField));
        m_fonts.push_back(item);
    }
    checkClaims(in, m_images, m_fonts);
}

ByteView ImageSectionView::itemBytes(ByteView blob, const std::string &name)
{
    return locateItem(ByteReader(blob.data(), blob.size()), name);
}

std::vector<ImageSection::HeaderRecord> ImageSectionView::header() const
{
    std::vector<ImageSection::HeaderRecord> records(m_recordCount);
    if (m_recordCount > 0)
        std::memcpy(records.data(), m_blob.data() + kCountSize, kRecordSize * m_recordCount);
    return records;
}
