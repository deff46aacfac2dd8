/*
 * Translates between the 16 stored header bytes and the fields of an EifHeader, byte by byte, so
 * the result does not depend on the machine's byte order. peek() extracts the fields without
 * judging them; parse() builds on it and adds the checks. checkStreamSize() stands apart because
 * parse() needs only the first 16 bytes, while the total size can be compared whenever it is
 * known. appendTo() writes the fields as they stand, so the caller must have filled them
 * consistently.
 */
#include "EifHeader.h"

#include "EifTypes.h"
#include "PictureLimit.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace EIF {

static_assert(EifHeader::kHeightOffset + 2 == EifHeader::kSize, "the height ends the header");

namespace {

const uint8_t kSignature[4] = {'E', 'I', 'F', 0};

// The low byte comes first: 0x34, 0x12 gives 0x34 | 0x1200 = 0x1234.
uint16_t littleEndian16(const uint8_t *at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t littleEndian32(const uint8_t *at)
{
    // The upper half is widened before the shift, because a uint16_t would be promoted to a signed
    // int, which a shift by 16 can overflow.
    return static_cast<uint32_t>(littleEndian16(at)) | (static_cast<uint32_t>(littleEndian16(at + 2)) << 16);
}

void putLittleEndian16(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void putLittleEndian32(uint8_t *at, uint32_t value)
{
    putLittleEndian16(at, static_cast<uint16_t>(value & 0xFFFF));
    putLittleEndian16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

// parse() takes the 0 as its sign of an unknown type, so a new type must be added here before its
// streams can be read.
std::size_t EifHeader::bytesPerPixelOf(int type)
{
    switch (type) {
    case EIF_TYPE_MONOCHROME: return 1;
    case EIF_TYPE_MULTICOLOR: return 2;
    case EIF_TYPE_SUPERCOLOR: return 4;
    default: return 0;
    }
}

std::size_t EifHeader::paletteBlockSizeOf(int type) { return type == EIF_TYPE_MULTICOLOR ? kPaletteBlockSize : 0; }

std::optional<EifHeader> EifHeader::peek(const std::vector<uint8_t> &data)
{
    if (data.size() < kSize)
        return std::nullopt;
    EifHeader header;
    header.type = data[kTypeOffset];
    header.pixelDataLength = littleEndian32(&data[kLengthOffset]);
    header.width = littleEndian16(&data[kWidthOffset]);
    header.height = littleEndian16(&data[kHeightOffset]);
    return header;
}

std::optional<uint8_t> EifHeader::peekType(const std::vector<uint8_t> &data)
{
    if (data.size() <= kTypeOffset)
        return std::nullopt;
    return data[kTypeOffset];
}

EifHeader EifHeader::parse(const std::vector<uint8_t> &data)
{
    // Once peek() has returned fields, all 16 bytes are present and the direct indexing below
    // stays in range.
    const std::optional<EifHeader> fields = peek(data);
    if (!fields)
        throw std::runtime_error("EIF data too short: " + std::to_string(data.size()) +
                                 " bytes, the header alone needs " + std::to_string(kSize));
    if (!std::equal(std::begin(kSignature), std::end(kSignature), data.begin() + kSignatureOffset))
        throw std::runtime_error("Not EIF data: wrong signature");
    const uint16_t version = littleEndian16(&data[kVersionOffset]);
    if (version != kVersion)
        throw std::runtime_error("Unsupported EIF version " + std::to_string(version));

    const EifHeader &header = *fields;
    const std::size_t bpp = bytesPerPixelOf(header.type);
    if (bpp == 0)
        throw std::runtime_error("Unsupported EIF type " + std::to_string(header.type));
    if (header.width == 0 || header.height == 0)
        throw std::runtime_error("EIF picture has a zero size: " + std::to_string(header.width) + "x" +
                                 std::to_string(header.height));
    checkPictureLimit(header.width, header.height);
    // Computed in 64 bits, so the product is compared whole and can't wrap to a value that happens
    // to match. A 100x50 picture of type 7 must announce 100 * 50 * 2 = 10000 bytes.
    const uint64_t expected = uint64_t{header.width} * header.height * bpp;
    if (header.pixelDataLength != expected)
        throw std::runtime_error("EIF pixel-data length " + std::to_string(header.pixelDataLength) +
                                 " does not match " + std::to_string(header.width) + "x" +
                                 std::to_string(header.height) + " pixels of type " + std::to_string(header.type) +
                                 " (" + std::to_string(expected) + " bytes)");
    return header;
}

// A 10x10 picture of type 7 gives 16 + 768 + 200 = 984. The sum is 64-bit, so even an unchecked
// length near the 32-bit maximum, as peek() may return, does not wrap.
uint64_t EifHeader::streamSize() const { return kSize + paletteBlockSizeOf(type) + uint64_t{pixelDataLength}; }

void EifHeader::checkStreamSize(uint64_t size) const
{
    if (size != streamSize())
        throw std::runtime_error("EIF data has " + std::to_string(size) + " bytes; a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " picture of type " + std::to_string(type) +
                                 " takes exactly " + std::to_string(streamSize()));
}

// Bytes already in out stay in front of the header.
void EifHeader::appendTo(std::vector<uint8_t> &out) const
{
    uint8_t bytes[kSize] = {};
    std::copy(std::begin(kSignature), std::end(kSignature), bytes + kSignatureOffset);
    putLittleEndian16(bytes + kVersionOffset, kVersion);
    bytes[kFlagsOffset] = 0;
    bytes[kTypeOffset] = type;
    putLittleEndian32(bytes + kLengthOffset, pixelDataLength);
    putLittleEndian16(bytes + kWidthOffset, width);
    putLittleEndian16(bytes + kHeightOffset, height);
    out.insert(out.end(), std::begin(bytes), std::end(bytes));
}

}  // namespace EIF
