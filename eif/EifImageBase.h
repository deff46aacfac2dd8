#pragma once

#include "EifTypes.h"
#include "SizeCheck.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace EIF {

// One picture: its size, its type-specific EIF pixel data and the matching 8-bit RGBA pixels.
// Every loading operation gives the strong guarantee: when it throws, the picture is unchanged.
// Every failure is a std::runtime_error whose message says what is wrong (and names the file for file errors).
class EifImageBase {
public:
    virtual ~EifImageBase();

    // Makes the picture from width*height*4 bytes of R,G,B,A (rows top to bottom) by this type's
    // conversion rules. Throws when a side is 0 or above 65535 or the buffer size does not match.
    virtual void setRgbaData(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba);

    // Loads an EIF byte stream of this picture's type. Throws on any deviation from the format
    // (length, signature, version, type, size fields) and for a picture above the picture limit.
    virtual void loadEif(const std::vector<uint8_t> &data);

    // The EIF type (4, 7 or 14).
    virtual int getType() const = 0;

    // Reads a BMP file (1/4/8/16/24/32 bits, bottom-up or top-down, bit-field masks) and converts it
    // to this type. 32-bit files that declare an alpha mask keep their alpha as stored, even all zero.
    // Throws when the file can't be read or decoded, a side exceeds 65535 or the picture is above the picture
    // limit. `check` gets the file's size from its header before any pixel is decoded and may refuse it.
    virtual void loadBmp(const std::filesystem::path &path, const SizeCheck &check = {});

    // Writes the picture as BMP: type 4 as 24-bit, types 7 and 14 as 32-bit with an alpha mask
    // (BITMAPV4HEADER, BI_BITFIELDS). Throws for an empty picture or when the file can't be written (a pipe or
    // device at `path` is refused unopened: FileBytes::write).
    virtual void saveBmp(const std::filesystem::path &path) const;

    // Reads a PNG file and converts it to this type; PNG alpha is kept for every type. Fails and takes `check`
    // like loadBmp.
    virtual void loadPng(const std::filesystem::path &path, const SizeCheck &check = {});

    // Writes the picture as 8-bit RGBA PNG. Throws for an empty picture or when the file can't be written, as
    // saveBmp.
    virtual void savePng(const std::filesystem::path &path) const;

    // The bytes saveBmp and savePng would write, for callers that write the file themselves. Throw like them,
    // except for the errors of writing; `name` names the file in pngFileBytes' messages.
    std::vector<uint8_t> bmpFileBytes() const;
    std::vector<uint8_t> pngFileBytes(const std::string &name) const;

    // The picture's EIF byte stream. Throws for an empty (never loaded) picture.
    virtual std::vector<uint8_t> getEifData() const;

    // Size in pixels; 0 x 0 until the picture is loaded.
    virtual uint32_t getWidth() const;
    virtual uint32_t getHeight() const;

    // width*height*4 bytes: R, G, B, A per pixel, rows top to bottom, no gaps.
    virtual const std::vector<uint8_t> &getRgbaData() const;

    // A deep copy of the picture with its dynamic type.
    virtual std::unique_ptr<EifImageBase> clone() const = 0;

protected:
    EifImageBase() = default;
    EifImageBase(const EifImageBase &) = default;
    EifImageBase(EifImageBase &&) noexcept = default;
    EifImageBase &operator=(const EifImageBase &) = default;
    EifImageBase &operator=(EifImageBase &&) noexcept = default;

    // Bytes per pixel of the EIF pixel data and size of the palette block that precedes it.
    virtual std::size_t bytesPerPixel() const = 0;
    virtual std::size_t paletteBlockSize() const;

    // Takes the palette block (if any) and pixel data of a checked EIF stream: body has exactly
    // paletteBlockSize() + width*height*bytesPerPixel() bytes. Must give the strong guarantee.
    virtual void decodeBody(uint32_t width, uint32_t height, const uint8_t *body) = 0;

    // Converts checked RGBA pixels to this type. Must give the strong guarantee.
    virtual void encodeRgba(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba) = 0;

    // Appends the palette block (if any) and the pixel data to an EIF stream.
    virtual void appendBody(std::vector<uint8_t> &out) const = 0;

    // Whether saveBmp writes 32-bit pixels with alpha (else 24-bit).
    virtual bool bmpKeepsAlpha() const;

    // Installs a new size and RGBA pixels; never throws, so derived classes commit after computing.
    void commitRgba(uint32_t width, uint32_t height, std::vector<uint8_t> &&rgba) noexcept;

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<uint8_t> m_rgba;
};

}  // namespace EIF
