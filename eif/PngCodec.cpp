#include "PngCodec.h"

#include "FileBytes.h"
#include "PictureFileInput.h"
#include "PngStructure.h"
#include "StbImageReader.h"

#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace EIF {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void appendBytes(void *context, void *data, int size)
{
    auto *out = static_cast<std::vector<uint8_t> *>(context);
    const auto *bytes = static_cast<const uint8_t *>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

RgbaPicture PngCodec::read(const std::filesystem::path &path, const SizeCheck &check)
{
    PictureFileInput input(path);
    const std::optional<PngHeader> header = readPngHeader(input.head().data(), input.head().size());
    if (!header) {
        const std::vector<uint8_t> &head = input.head();
        if (head.size() < sizeof kPngSignature ||
            !std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin()))
            throw std::runtime_error("File " + path.string() + " is not a PNG file");
        throw std::runtime_error("Can't read PNG file " + path.string() + ": the IHDR chunk is missing");
    }
    StbImageReader::checkSize(path, "PNG", header->width, header->height, check);
    // The image data could be stored without compression, in chunks of a few bytes each: room for twice its limit.
    const uint64_t dataLimit = pngImageDataLimit(*header);
    const std::vector<uint8_t> file = input.readAll(kMaxBytesBesidePixels + 2 * dataLimit, "PNG");
    if (!chunksFitTheFile(file))
        throw std::runtime_error("Can't read PNG file " + path.string() + ": a chunk runs past the end of the file");
    if (inflatedImageDataSize(file, *header, dataLimit) > dataLimit)
        throw std::runtime_error("Can't read PNG file " + path.string() + ": image data larger than its " +
                                 std::to_string(header->width) + " x " + std::to_string(header->height) +
                                 " header allows");
    return StbImageReader::decode(file, path, "PNG");
}

void PngCodec::checkWritableSize(uint32_t width, uint32_t height)
{
    // stb's encoder keeps the filtered image in one int-sized buffer.
    if ((uint64_t{width} * 4 + 1) * height > INT_MAX / 2)
        throw std::runtime_error("Picture of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels is too large to write as PNG");
}

std::vector<uint8_t> PngCodec::encode(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4)
        throw std::runtime_error("Can't write an empty picture as PNG");
    checkWritableSize(width, height);
    std::vector<uint8_t> out;
    if (!stbi_write_png_to_func(appendBytes, &out, static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                                static_cast<int>(width * 4)))
        throw std::runtime_error("Can't encode the picture as PNG");
    return out;
}

void PngCodec::write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t> &rgba)
{
    FileBytes::write(path, encode(width, height, rgba));
}

}  // namespace EIF
