#include "EifHeader.h"

#include "EifTypes.h"

#include <stdexcept>
#include <string>

namespace EIF {

namespace {

const uint8_t kSignature[4] = {'E', 'I', 'F', 0};

uint16_t readU16(const std::vector<uint8_t> &data, std::size_t offset)
{
    if (offset + 2 > data.size())
        throw std::runtime_error("EIF data ends inside the header");
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

uint32_t readU32(const std::vector<uint8_t> &data, std::size_t offset)
{
    return static_cast<uint32_t>(readU16(data, offset)) | (static_cast<uint32_t>(readU16(data, offset + 2)) << 16);
}

void appendU16(std::vector<uint8_t> &out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendU32(std::vector<uint8_t> &out, uint32_t value)
{
    appendU16(out, static_cast<uint16_t>(value & 0xFFFF));
    appendU16(out, static_cast<uint16_t>(value >> 16));
}

}  // namespace

std::size_t EifHeader::bytesPerPixelOf(int type)
{
    switch (type) {
    case EIF_TYPE_MONOCHROME: return 1;
    case EIF_TYPE_MULTICOLOR: return 2;
    case EIF_TYPE_SUPERCOLOR: return 4;
    default: return 0;
    }
}

std::size_t EifHeader::paletteBlockSizeOf(int type) { return type == EIF_TYPE_MULTICOLOR ? 768 : 0; }

EifHeader EifHeader::parse(const std::vector<uint8_t> &data)
{
    if (data.size() < kSize)
        throw std::runtime_error("EIF data too short: " + std::to_string(data.size()) +
                                 " bytes, the header alone needs 16");
    for (std::size_t i = 0; i < sizeof kSignature; ++i) {
        if (data[i] != kSignature[i])
            throw std::runtime_error("Not EIF data: wrong signature");
    }
    const uint16_t version = readU16(data, 4);
    if (version != kVersion)
        throw std::runtime_error("Unsupported EIF version " + std::to_string(version));

    EifHeader header;
    header.type = data[7];
    header.pixelDataLength = readU32(data, 8);
    header.width = readU16(data, 12);
    header.height = readU16(data, 14);

    const std::size_t bpp = bytesPerPixelOf(header.type);
    if (bpp == 0)
        throw std::runtime_error("Unsupported EIF type " + std::to_string(header.type));
    if (header.width == 0 || header.height == 0)
        throw std::runtime_error("EIF picture has a zero size: " + std::to_string(header.width) + "x" +
                                 std::to_string(header.height));
    const uint64_t expected = uint64_t{header.width} * header.height * bpp;
    if (header.pixelDataLength != expected)
        throw std::runtime_error("EIF pixel-data length " + std::to_string(header.pixelDataLength) +
                                 " does not match " + std::to_string(header.width) + "x" +
                                 std::to_string(header.height) + " pixels of type " + std::to_string(header.type) +
                                 " (" + std::to_string(expected) + " bytes)");
    return header;
}

void EifHeader::appendTo(std::vector<uint8_t> &out) const
{
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    appendU16(out, kVersion);
    out.push_back(0);  // flags: reserved
    out.push_back(type);
    appendU32(out, pixelDataLength);
    appendU16(out, width);
    appendU16(out, height);
}

}  // namespace EIF
