/*
 * Converts between PNG bytes and RGBA pixels, with stb doing the coding and the checks here run
 * around it. Reading from a file and decoding from memory take the same path: signature and
 * header, picture size, file size, chunk bounds, inflated size, and only then the decoder. Each
 * step relies on the ones before it, so their order matters. Writing encodes into memory first and
 * leaves the file to FileBytes.
 */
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

// Callback for stb's writer: context is the output vector, and appending keeps the result right
// however many pieces the data comes in.
void appendBytes(void *context, void *data, int size)
{
    auto *out = static_cast<std::vector<uint8_t> *>(context);
    const auto *bytes = static_cast<const uint8_t *>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The header of a PNG file whose first bytes are `head`; throws when they are no PNG signature and IHDR chunk.
PngHeader headerOf(const std::vector<uint8_t> &head, const std::string &name)
{
    const std::optional<PngHeader> header = readPngHeader(head.data(), head.size());
    if (header)
        return *header;
    // The length test must come first, because std::equal gets no end for head and would read past
    // a shorter one. It also separates a foreign file from a PNG whose header can't be read.
    if (head.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin()))
        throw std::runtime_error("File " + name + " is not a PNG file");
    throw std::runtime_error("Can't read PNG file " + name + ": the IHDR chunk is missing");
}

// The image data could be stored without compression, in chunks of a few bytes each: room for twice its limit.
uint64_t largestFile(const PngHeader &header) { return kMaxBytesBesidePixels + 2 * pngImageDataLimit(header); }

// The checks of the whole file before the decoder sees it: the decoder sizes buffers by chunk lengths and inflates
// without a bound.
void checkImageData(const std::vector<uint8_t> &file, const PngHeader &header, const std::string &name)
{
    // Comes before the inflation below, which walks the same chunks.
    if (!chunksFitTheFile(file))
        throw std::runtime_error("Can't read PNG file " + name + ": a chunk runs past the end of the file");
    const uint64_t dataLimit = pngImageDataLimit(header);
    if (inflatedImageDataSize(file, header, dataLimit) > dataLimit)
        throw std::runtime_error("Can't read PNG file " + name + ": image data larger than its " +
                                 std::to_string(header.width) + " x " + std::to_string(header.height) +
                                 " header allows");
}

}  // namespace

RgbaPicture PngCodec::read(const std::filesystem::path &path, const SizeCheck &check)
{
    PictureFileInput input(path);
    const PngHeader header = headerOf(input.head(), path.string());
    // Needs only the head, so a refused size costs no further reading.
    StbImageReader::checkSize(path, "PNG", header.width, header.height, check);
    // With an image data limit of 1,000,000 bytes, largestFile allows 16,777,216 + 2,000,000 =
    // 18,777,216 bytes.
    const std::vector<uint8_t> file = input.readAll(largestFile(header), "PNG");
    checkImageData(file, header, path.string());
    return StbImageReader::decode(file, path, "PNG");
}

void PngCodec::checkWritableSize(uint32_t width, uint32_t height)
{
    // stb's encoder keeps the filtered image in one int-sized buffer.
    if ((uint64_t{width} * 4 + 1) * height > INT_MAX / 2)
        throw std::runtime_error("Picture of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels is too large to write as PNG");
}

void PngCodec::write(const std::filesystem::path &path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t> &rgba)
{
    // The encoding is finished before the target is touched, so a picture that can't be encoded
    // leaves an existing file alone.
    FileBytes::write(path, encode(width, height, rgba, path.string()));
}

RgbaPicture PngCodec::decode(const std::vector<uint8_t> &file, const std::string &name, const SizeCheck &check)
{
    uint32_t width = 0, height = 0;
    // Refuses a bad signature or size first; the header read next supplies what the data limits
    // are computed from.
    measure(file, name, width, height, check);
    const PngHeader header = headerOf(file, name);
    if (file.size() > largestFile(header))
        throw std::runtime_error("Can't read PNG file " + name + ": larger than its picture can be");
    checkImageData(file, header, name);
    return StbImageReader::decode(file, name, "PNG");
}

void PngCodec::measure(const std::vector<uint8_t> &file, const std::string &name, uint32_t &width, uint32_t &height,
                       const SizeCheck &check)
{
    if (file.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin()))
        throw std::runtime_error("File " + name + " is not a PNG file");
    StbImageReader::readSize(file, name, "PNG", width, height, check);
}

std::vector<uint8_t> PngCodec::encode(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba,
                                      const std::string &name)
{
    // The encoder gets a bare pointer and trusts the sizes, so the buffer must match them exactly:
    // 10 x 10 pixels need 400 bytes.
    if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4)
        throw std::runtime_error("Can't write an empty picture as PNG");
    checkWritableSize(width, height);
    std::vector<uint8_t> out;
    // The last argument is the row stride in bytes; rows have no gaps, so 100 pixels make 400.
    if (!stbi_write_png_to_func(appendBytes, &out, static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                                static_cast<int>(width * 4)))
        throw std::runtime_error("Can't encode the picture in " + name + " as PNG");
    return out;
}

}  // namespace EIF
