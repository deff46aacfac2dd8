#include "BmpCodec.h"

#include "FileBytes.h"
#include "PictureFileInput.h"
#include "StbImageReader.h"

#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace EIF {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kV3HeaderSize = 56;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr std::size_t kFileSizeOffset = 2;
constexpr std::size_t kPixelOffsetOffset = 10;
constexpr std::size_t kHeaderSizeOffset = 14;
constexpr std::size_t kBitCountOffset = 28;
constexpr std::size_t kCoreBitCountOffset = 24;
constexpr std::size_t kCompressionOffset = 30;
constexpr std::size_t kMasksOffset = 54;  // red, green, blue, alpha masks of a V4/V5 header
constexpr uint32_t kRedMask = 0x00FF0000u;
constexpr uint32_t kGreenMask = 0x0000FF00u;
constexpr uint32_t kBlueMask = 0x000000FFu;
constexpr uint32_t kAlphaMask = 0xFF000000u;

// Bounds-checked little-endian reads of header fields; absent fields read as 0.
uint32_t fieldU32(const std::vector<uint8_t> &file, std::size_t offset)
{
    if (offset + 4 > file.size())
        return 0;
    return uint32_t{file[offset]} | (uint32_t{file[offset + 1]} << 8) | (uint32_t{file[offset + 2]} << 16) |
           (uint32_t{file[offset + 3]} << 24);
}

uint16_t fieldU16(const std::vector<uint8_t> &file, std::size_t offset)
{
    if (offset + 2 > file.size())
        return 0;
    return static_cast<uint16_t>(file[offset] | (file[offset + 1] << 8));
}

void setU32(std::vector<uint8_t> &file, std::size_t offset, uint32_t value)
{
    for (std::size_t b = 0; b < 4; ++b)
        file[offset + b] = static_cast<uint8_t>(value >> (8 * b));
}

// The bytes of `height` rows of `width` pixels of `bits` each, every row padded to a multiple of 4 bytes.
uint64_t pixelDataSize(uint32_t width, uint32_t height, uint64_t bits)
{
    return (uint64_t{width} * bits + 31) / 32 * 4 * height;
}

// The header fields that decide how much pixel data the file needs and whether it declares alpha.
struct BmpHeaderFields {
    uint32_t headerSize = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t alphaMask = 0;

    explicit BmpHeaderFields(const std::vector<uint8_t> &file) : headerSize(fieldU32(file, kHeaderSizeOffset))
    {
        if (headerSize == kCoreHeaderSize) {
            bitCount = fieldU16(file, kCoreBitCountOffset);
            return;
        }
        bitCount = fieldU16(file, kBitCountOffset);
        compression = fieldU32(file, kCompressionOffset);
        if (hasV4Masks() && file.size() >= kFileHeaderSize + headerSize)
            alphaMask = fieldU32(file, kMasksOffset + 12);
    }

    bool hasV4Masks() const { return headerSize == kV4HeaderSize || headerSize == kV5HeaderSize; }
};

bool hasBmpSignature(const std::vector<uint8_t> &file)
{
    return file.size() >= kFileHeaderSize && file[0] == 'B' && file[1] == 'M';
}

// stb skips the four masks of the 56-byte header (written by some image editors for 32-bit files with alpha) and
// reads bit fields from behind it. The copy handed to stb carries the same fields in a V4 header, whose masks sit at
// the same offsets and which stb reads correctly; the V4 fields past the masks (colour space) stay zero.
bool hasV3Header(const std::vector<uint8_t> &file)
{
    return fieldU32(file, kHeaderSizeOffset) == kV3HeaderSize && file.size() >= kFileHeaderSize + kV3HeaderSize;
}

std::vector<uint8_t> withV4Header(const std::vector<uint8_t> &file)
{
    const std::size_t headerEnd = kFileHeaderSize + kV3HeaderSize;
    constexpr uint32_t growth = kV4HeaderSize - kV3HeaderSize;
    std::vector<uint8_t> v4(file.begin(), file.begin() + headerEnd);
    v4.resize(headerEnd + growth, 0);
    v4.insert(v4.end(), file.begin() + headerEnd, file.end());
    setU32(v4, kFileSizeOffset, fieldU32(file, kFileSizeOffset) + growth);
    setU32(v4, kPixelOffsetOffset, fieldU32(file, kPixelOffsetOffset) + growth);
    setU32(v4, kHeaderSizeOffset, kV4HeaderSize);
    return v4;
}

// stb turns an all-zero alpha channel of a BI_RGB 32-bit file opaque. A V4/V5 header that declares an
// alpha mask means the zeros are real (a fully transparent picture), so the copy handed to stb states
// the standard BGRA layout as explicit bit fields, for which stb keeps the alpha as stored.
std::vector<uint8_t> withExplicitAlphaMask(std::vector<uint8_t> file)
{
    const uint32_t masks[4] = {kRedMask, kGreenMask, kBlueMask, kAlphaMask};
    file[kCompressionOffset] = kBiBitfields;
    for (std::size_t i = 0; i < 4; ++i)
        setU32(file, kMasksOffset + i * 4, masks[i]);
    return file;
}

void appendBytes(void *context, void *data, int size)
{
    auto *out = static_cast<std::vector<uint8_t> *>(context);
    const auto *bytes = static_cast<const uint8_t *>(data);
    out->insert(out->end(), bytes, bytes + size);
}

struct RgbaView {
    uint32_t width;
    uint32_t height;
    const std::vector<uint8_t> &rgba;
};

void checkPicture(const RgbaView &picture)
{
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgba.size() != std::size_t{picture.width} * picture.height * 4)
        throw std::runtime_error("Can't write an empty picture as BMP");
}

// stb writes R, G, B as a 24-bit file and R, G, B, A as a 32-bit file with a V4 header and BI_BITFIELDS masks
// including alpha; it keeps sizes in ints.
std::vector<uint8_t> encodeWithStb(const RgbaView &picture, bool withAlpha)
{
    const int channels = withAlpha ? 4 : 3;
    const uint64_t rowBytes = (uint64_t{picture.width} * static_cast<uint64_t>(channels) + 3) / 4 * 4;
    const uint64_t fileSize = kFileHeaderSize + kV4HeaderSize + rowBytes * picture.height;
    if (fileSize > INT_MAX)
        throw std::runtime_error("Picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                                 " pixels is too large for a BMP file");
    std::vector<uint8_t> rgb;
    if (!withAlpha) {
        rgb.reserve(std::size_t{picture.width} * picture.height * 3);
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
            rgb.insert(rgb.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                       picture.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(fileSize));
    if (!stbi_write_bmp_to_func(appendBytes, &out, static_cast<int>(picture.width), static_cast<int>(picture.height),
                                channels, withAlpha ? picture.rgba.data() : rgb.data()))
        throw std::runtime_error("Can't encode the picture as BMP");
    return out;
}

// The pixels of a file that starts with "BM" and has no 56-byte header.
RgbaPicture decodeWithStb(const std::vector<uint8_t> &file, const std::filesystem::path &path, const SizeCheck &check)
{
    uint32_t width = 0, height = 0;
    StbImageReader::readSize(file, path, "BMP", width, height, check);

    // stb allocates the whole picture before it reads a pixel, and reads zeros past the end of a cut-off
    // file: the pixels from the pixel offset on must all be there (the last row's padding may be missing).
    const BmpHeaderFields fields(file);
    const uint64_t bits = std::max<uint16_t>(fields.bitCount, 1);
    const uint64_t lastRowBytes = (uint64_t{width} * bits + 7) / 8;
    if (fieldU32(file, kPixelOffsetOffset) + pixelDataSize(width, height - 1, bits) + lastRowBytes > file.size())
        throw std::runtime_error("Can't read BMP file " + path.string() + ": the file is too short for its " +
                                 std::to_string(width) + "x" + std::to_string(height) + " pixels");

    // stb reads the palette of a 12-byte-header file from the wrong place, and takes a palettised file
    // whose pixel offset leaves no room for a palette with an undefined one: refused, not misread.
    if (fields.bitCount < 16 && fields.headerSize == kCoreHeaderSize)
        throw std::runtime_error("Can't read BMP file " + path.string() +
                                 ": palettised files with the 12-byte OS/2 header are not supported");
    if (fields.bitCount < 16 && fieldU32(file, kPixelOffsetOffset) < kFileHeaderSize + fields.headerSize + 4)
        throw std::runtime_error("Can't read BMP file " + path.string() + ": the palette is missing");

    if (fields.hasV4Masks() && fields.bitCount == 32 && fields.compression == kBiRgb && fields.alphaMask != 0)
        return StbImageReader::decode(withExplicitAlphaMask(file), path, "BMP");
    return StbImageReader::decode(file, path, "BMP");
}

}  // namespace

RgbaPicture BmpCodec::decode(const std::vector<uint8_t> &file, const std::filesystem::path &path,
                             const SizeCheck &check)
{
    if (!hasBmpSignature(file))
        throw std::runtime_error("File " + path.string() + " is not a BMP file");
    return hasV3Header(file) ? decodeWithStb(withV4Header(file), path, check) : decodeWithStb(file, path, check);
}

RgbaPicture BmpCodec::read(const std::filesystem::path &path, const SizeCheck &check)
{
    PictureFileInput input(path);
    const std::vector<uint8_t> &head = input.head();
    if (!hasBmpSignature(head))
        throw std::runtime_error("File " + path.string() + " is not a BMP file");
    uint32_t width = 0, height = 0;
    StbImageReader::readSize(hasV3Header(head) ? withV4Header(head) : head, path, "BMP", width, height, check);
    // stb decodes no compressed BMP, so the pixels take their rows in full; nothing supported has more than 32 bits.
    const uint64_t bits = std::clamp<uint64_t>(BmpHeaderFields(head).bitCount, 1, 32);
    return decode(input.readAll(kMaxBytesBesidePixels + pixelDataSize(width, height, bits), "BMP"), path);
}

std::vector<uint8_t> BmpCodec::encode(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba, bool withAlpha)
{
    const RgbaView picture{width, height, rgba};
    checkPicture(picture);
    return encodeWithStb(picture, withAlpha);
}

void BmpCodec::write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t> &rgba, bool withAlpha)
{
    FileBytes::write(path, encode(width, height, rgba, withAlpha));
}

}  // namespace EIF
