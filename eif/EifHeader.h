#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace EIF {

// The 16-byte header that starts every EIF stream (all integers little-endian), and the offsets of its fields.
struct EifHeader {
    static constexpr std::size_t kSize = 16;
    static constexpr uint16_t kVersion = 1;

    static constexpr std::size_t kSignatureOffset = 0;  // "EIF" and a NUL
    static constexpr std::size_t kVersionOffset = 4;    // 16-bit
    static constexpr std::size_t kFlagsOffset = 6;      // reserved: written 0, ignored on read
    static constexpr std::size_t kTypeOffset = 7;       // EIF_TYPE
    static constexpr std::size_t kLengthOffset = 8;     // 32-bit pixel-data length
    static constexpr std::size_t kWidthOffset = 12;     // 16-bit
    static constexpr std::size_t kHeightOffset = 14;    // 16-bit

    // A type-7 stream carries its palette block (256 entries of R, G, B) between the header and the pixels.
    static constexpr std::size_t kPaletteOffset = kSize;
    static constexpr std::size_t kPaletteBlockSize = 256 * 3;

    uint8_t type = 0;
    uint32_t pixelDataLength = 0;
    uint16_t width = 0;
    uint16_t height = 0;

    // Reads and checks the header fields of a stream: length at least 16, signature, version, a known
    // type, non-zero width and height, a size within the picture limit (checkPictureLimit: "<w> x <h> is larger
    // than the 32-megapixel limit") and L = width x height x bytes per pixel. Only the first 16 bytes are read, so a
    // stream can be checked before the rest of it is at hand. Throws std::runtime_error.
    static EifHeader parse(const std::vector<uint8_t> &data);

    // The header fields as stored, without checking any of them; nothing when `data` is shorter than the header.
    static std::optional<EifHeader> peek(const std::vector<uint8_t> &data);

    // The type byte as stored; nothing when `data` is too short to hold it.
    static std::optional<uint8_t> peekType(const std::vector<uint8_t> &data);

    // Bytes per pixel and palette block size of a type; 0 for an unknown type.
    static std::size_t bytesPerPixelOf(int type);
    static std::size_t paletteBlockSizeOf(int type);

    // Bytes of the whole stream this header announces: header, the type's palette block and L.
    uint64_t streamSize() const;

    // Throws std::runtime_error "EIF data has <size> bytes; a <w>x<h> picture of type <t> takes exactly <n>" when
    // `size` is not streamSize().
    void checkStreamSize(uint64_t size) const;

    // Appends the 16 header bytes.
    void appendTo(std::vector<uint8_t> &out) const;
};

}  // namespace EIF
