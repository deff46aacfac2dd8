#pragma once

#include "RgbaPicture.h"
#include "SizeCheck.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace EIF {

// PNG files to and from 8-bit RGBA through stb; alpha is kept as stored.
class PngCodec {
public:
    // Reads a regular file only, its IHDR chunk first (PictureFileInput). Throws std::runtime_error naming the file
    // when it can't be read or is no regular file, is no PNG, a side exceeds 65535 or the picture is above the
    // picture limit (StbImageReader::checkSize); `check` may refuse the size before anything more is read. Then
    // "Can't read PNG file <path>: larger than its picture can be" for a file beyond its image data stored
    // uncompressed plus kMaxBytesBesidePixels, "...: a chunk runs past the end of the file" (the decoder would size
    // its buffer by the chunk's length field) and "...: image data larger than its <w> x <h> header allows" when the
    // image data inflates beyond pngImageDataLimit (inflating stops there), all before the decoder sees the file.
    static RgbaPicture read(const std::filesystem::path &path, const SizeCheck &check = {});

    // Throws std::runtime_error "Picture of <w>x<h> pixels is too large to write as PNG" when write() would refuse a
    // picture of that size, so that a caller can refuse before it makes the pixels.
    static void checkWritableSize(uint32_t width, uint32_t height);

    // Writes an 8-bit RGBA PNG. Throws std::runtime_error naming the file, or checkWritableSize's error.
    static void write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                      const std::vector<uint8_t> &rgba);

    // The same two in memory: `name` names the bytes in messages where `path` would. decode throws like read (with
    // "File <name> is not a PNG file" for bytes without the PNG signature); encode gives the bytes of an 8-bit RGBA
    // PNG file and throws like write.
    static RgbaPicture decode(const std::vector<uint8_t> &file, const std::string &name, const SizeCheck &check = {});
    // The width and height that the header of the PNG file `file` declares, checked like decode checks them (the
    // signature, the sides, the picture limit) without decoding a pixel. Throws like decode.
    static void measure(const std::vector<uint8_t> &file, const std::string &name, uint32_t &width, uint32_t &height,
                        const SizeCheck &check = {});
    static std::vector<uint8_t> encode(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba,
                                       const std::string &name);
};

}  // namespace EIF
