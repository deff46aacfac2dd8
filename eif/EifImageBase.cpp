/*
 * Holds a picture as width, height and RGBA bytes, and moves it to and from EIF, BMP and PNG.
 * Loading checks the input, then calls a virtual of the derived class: decodeBody() for an EIF
 * body, encodeRgba() for RGBA from a caller or a picture file. These hand their result to
 * commitRgba(), which sets all three fields together. Since encodeRgba() may reduce colours or
 * drop alpha, the pixels read back or saved can differ from those set.
 */
#include "EifImageBase.h"

#include "BmpCodec.h"
#include "EifHeader.h"
#include "PngCodec.h"

#include <stdexcept>
#include <string>

namespace EIF {

namespace {

std::string sizeText(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

void checkRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        throw std::runtime_error("Picture size " + sizeText(width, height) +
                                 " is out of range: width and height must be 1 to 65535");
    // The exact match lets encodeRgba() walk the buffer in steps of four bytes without further
    // checks; a 3x2 picture needs 3 * 2 * 4 = 24 bytes.
    const std::size_t expected = std::size_t{width} * height * 4;
    if (rgba.size() != expected)
        throw std::runtime_error("RGBA data has " + std::to_string(rgba.size()) + " bytes; a " +
                                 sizeText(width, height) + " picture needs " + std::to_string(expected));
}

}  // namespace

EifImageBase::~EifImageBase() = default;

void EifImageBase::setRgbaData(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    checkRgba(width, height, rgba);
    encodeRgba(width, height, rgba);
}

void EifImageBase::loadEif(const std::vector<uint8_t> &data)
{
    const EifHeader header = EifHeader::parse(data);
    if (header.type != getType())
        throw std::runtime_error("EIF data of type " + std::to_string(header.type) +
                                 " can't be loaded into a picture of type " + std::to_string(getType()));
    // parse() has tied the pixel length to the size and type, and this ties the whole buffer to
    // that length. Both must come before decodeBody(), which gets a bare pointer and no length.
    header.checkStreamSize(data.size());
    decodeBody(header.width, header.height, data.data() + EifHeader::kSize);
}

void EifImageBase::loadBmp(const std::filesystem::path &path, const SizeCheck &check)
{
    // The file is decoded into a local picture first, so a read error leaves this one unchanged.
    const RgbaPicture picture = BmpCodec::read(path, check);
    setRgbaData(picture.width, picture.height, picture.rgba);
}

void EifImageBase::saveBmp(const std::filesystem::path &path) const
{
    BmpCodec::write(path, m_width, m_height, m_rgba, bmpKeepsAlpha());
}

void EifImageBase::loadPng(const std::filesystem::path &path, const SizeCheck &check)
{
    const RgbaPicture picture = PngCodec::read(path, check);
    setRgbaData(picture.width, picture.height, picture.rgba);
}

void EifImageBase::savePng(const std::filesystem::path &path) const
{
    PngCodec::write(path, m_width, m_height, m_rgba);
}

std::vector<uint8_t> EifImageBase::bmpFileBytes() const
{
    return BmpCodec::encode(m_width, m_height, m_rgba, bmpKeepsAlpha());
}

std::vector<uint8_t> EifImageBase::pngFileBytes(const std::string &name) const
{
    return PngCodec::encode(m_width, m_height, m_rgba, name);
}

std::vector<uint8_t> EifImageBase::getEifData() const
{
    // EifHeader::parse() refuses a zero side, so such a stream could not be loaded again.
    if (m_width == 0 || m_height == 0)
        throw std::runtime_error("Can't encode an empty picture as EIF");
    EifHeader header;
    header.type = static_cast<uint8_t>(getType());
    header.pixelDataLength = static_cast<uint32_t>(std::size_t{m_width} * m_height * bytesPerPixel());
    header.width = static_cast<uint16_t>(m_width);
    header.height = static_cast<uint16_t>(m_height);
    std::vector<uint8_t> out;
    out.reserve(EifHeader::kSize + paletteBlockSize() + header.pixelDataLength);
    header.appendTo(out);
    appendBody(out);
    return out;
}

uint32_t EifImageBase::getWidth() const { return m_width; }

uint32_t EifImageBase::getHeight() const { return m_height; }

const std::vector<uint8_t> &EifImageBase::getRgbaData() const { return m_rgba; }

std::size_t EifImageBase::paletteBlockSize() const { return 0; }

bool EifImageBase::bmpKeepsAlpha() const { return true; }

// Takes over the buffer and can't throw, so a derived class that prepares all its data before
// calling keeps the old picture when the preparation fails.
void EifImageBase::commitRgba(uint32_t width, uint32_t height, std::vector<uint8_t> &&rgba) noexcept
{
    m_width = width;
    m_height = height;
    m_rgba = std::move(rgba);
}

}  // namespace EIF
