#pragma once
// The layout of the image-section blob, shared by its parser, its writer and the tests. All integers in the blob
// are little-endian. The blob is: the record count and the records, the image count and the image descriptors,
// the font count and the font descriptors, one more 32-bit value, then the data area that the descriptors' item
// names point into.

#include <cstdint>
#include <limits>

#include "ImageSection.h"

namespace SectionFormat {

// The three counts and the value after the font descriptors are 32-bit.
constexpr uint64_t kCountSize = 4;

// One header record (ImageSection::HeaderRecord, copied as one block).
constexpr uint64_t kRecordSize = 24;

// Image descriptor: width, height, EIF type, then the item name with its NUL.
constexpr uint64_t kImageDescriptorSize = 40;
constexpr uint64_t kImageWidthOffset = 0;
constexpr uint64_t kImageHeightOffset = 4;
constexpr uint64_t kImageTypeOffset = 8;
constexpr uint64_t kImageNameOffset = 9;
constexpr uint64_t kImageNameField = 31;

// Font descriptor: the item name with its NUL, zero bytes after it.
constexpr uint64_t kFontDescriptorSize = 32;
constexpr uint64_t kFontNameField = 32;

// Item data starts on multiples of this many bytes from the start of the blob (as the writer lays it out).
constexpr uint64_t kItemAlignment = 4;

static_assert(kImageNameOffset + kImageNameField == kImageDescriptorSize, "the name ends the image descriptor");
static_assert(kFontNameField == kFontDescriptorSize, "the name fills the font descriptor");

// Offset of the data area: the bytes of the counts, records and descriptors together. 64-bit, so it cannot wrap
// for any 32-bit counts.
constexpr uint64_t tableSize(uint64_t records, uint64_t images, uint64_t fonts)
{
    return 4 * kCountSize + kRecordSize * records + kImageDescriptorSize * images + kFontDescriptorSize * fonts;
}

// Item addresses are 32-bit and a blob's first byte has the item address base: no blob may be larger than this.
constexpr uint64_t kMaxSectionSize = std::numeric_limits<uint32_t>::max() - uint64_t{ImageSection::ITEM_ADDRESS_BASE};

}  // namespace SectionFormat
