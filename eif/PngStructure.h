#pragma once
// The parts of a PNG file that bound reading it: the IHDR fields, the bytes of image data they call for, and how
// much the image data (the IDAT chunks, one deflate stream) inflates to. A PNG of 1 MB whose header says 110 x 110 can
// hold image data that inflates to a gigabyte; the decoder would inflate all of it before it looks at the size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace EIF {

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    bool interlaced = false;
    bool rawDeflate = false;  // a CgBI chunk comes first: the image data is deflate without the zlib wrapper
};

// The IHDR chunk at the start of the file (behind the signature and an optional CgBI chunk) from its first `size`
// bytes; nothing when the bytes hold no PNG signature followed by an IHDR chunk of 13 bytes. The fields are taken as
// stored, unchecked.
std::optional<PngHeader> readPngHeader(const uint8_t *data, std::size_t size);

// The bytes a picture of this header inflates to: per row of each interlace pass, one filter byte and the row's
// samples. Unknown colour types and depths count as the largest there are (4 samples of 16 bits).
uint64_t pngImageDataSize(const PngHeader &header);

// The bytes the header allows the image data: twice pngImageDataSize. Some writers leave padding behind the pixel
// rows, which the decoder ignores; more than this is no picture of that size.
uint64_t pngImageDataLimit(const PngHeader &header);

// Whether every chunk of `file` before IEND (or the end of the file) lies within the file. The decoder sizes its
// buffer for the image data by the chunks' length fields before it reads them: a few bytes that declare an IDAT
// chunk of a gigabyte take a gigabyte.
bool chunksFitTheFile(const std::vector<uint8_t> &file);

// Inflates the IDAT chunks of `file` in order, dropping the output, and returns the number of bytes they gave, or
// `limit` + 1 as soon as more than `limit` have come (nothing beyond that is inflated). Chunks that run past the end of
// the file or deflate data that is not valid end the count: the decoder reports those.
uint64_t inflatedImageDataSize(const std::vector<uint8_t> &file, const PngHeader &header, uint64_t limit);

}  // namespace EIF
