#include "PngStructure.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace EIF {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kChunkHead = 8;  // length, type
constexpr std::size_t kChunkCrc = 4;
constexpr std::size_t kChunkFrame = kChunkHead + kChunkCrc;
constexpr std::size_t kIhdrLength = 13;

uint32_t bigEndian32(const uint8_t *p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool isType(const uint8_t *chunk, const char *type) { return std::memcmp(chunk + 4, type, 4) == 0; }

unsigned samplesPerPixel(uint8_t colourType)
{
    switch (colourType) {
    case 0:  // grey
    case 3:  // palette indices
        return 1;
    case 4:  // grey and alpha
        return 2;
    case 2:  // RGB
        return 3;
    default:  // RGBA, and what no PNG holds
        return 4;
    }
}

unsigned bitsPerSample(uint8_t bitDepth)
{
    return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? bitDepth : 16;
}

// Rows of `width` pixels: a filter byte each and the samples, whole bytes per row.
uint64_t rowsSize(uint64_t width, uint64_t rows, uint64_t bitsPerPixel)
{
    if (width == 0 || rows == 0)
        return 0;  // an empty pass has no filter bytes either
    return rows * (1 + (width * bitsPerPixel + 7) / 8);
}

// The seven passes of Adam7: first column, first row, column step, row step.
struct Pass {
    uint32_t x, y, dx, dy;
};
constexpr std::array<Pass, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

uint64_t passExtent(uint32_t size, uint32_t start, uint32_t step)
{
    return size > start ? (uint64_t{size} - start + step - 1) / step : 0;
}

// Inflates into a small scratch buffer, counting what comes out.
class InflateCounter {
public:
    InflateCounter(bool rawDeflate, uint64_t limit) : m_limit(limit)
    {
        m_ready = inflateInit2(&m_stream, rawDeflate ? -MAX_WBITS : MAX_WBITS) == Z_OK;
    }
    ~InflateCounter()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    InflateCounter(const InflateCounter &) = delete;
    InflateCounter &operator=(const InflateCounter &) = delete;

    uint64_t count() const { return m_count; }
    // False once the stream has ended, failed or gone past the limit: nothing more needs feeding.
    bool wantsMore() const { return m_ready && !m_done && m_count <= m_limit; }

    void feed(const uint8_t *data, uint32_t size)
    {
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = size;
        while (m_stream.avail_in > 0 && wantsMore()) {
            m_stream.next_out = m_scratch.data();
            m_stream.avail_out = static_cast<uInt>(m_scratch.size());
            // Anything but progress (the end of the stream, invalid data) ends the count.
            m_done = inflate(&m_stream, Z_NO_FLUSH) != Z_OK;
            m_count += m_scratch.size() - m_stream.avail_out;
        }
    }

private:
    z_stream m_stream{};
    std::array<uint8_t, 64 * 1024> m_scratch{};
    uint64_t m_limit;
    uint64_t m_count = 0;
    bool m_ready = false;
    bool m_done = false;
};

}  // namespace

std::optional<PngHeader> readPngHeader(const uint8_t *data, std::size_t size)
{
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    std::size_t at = sizeof kSignature;
    PngHeader header;
    if (size >= at + kChunkFrame && isType(data + at, "CgBI")) {
        const uint32_t length = bigEndian32(data + at);
        if (length > size - at - kChunkFrame)
            return std::nullopt;
        header.rawDeflate = true;
        at += kChunkFrame + length;
    }
    if (size < at + kChunkFrame + kIhdrLength || bigEndian32(data + at) != kIhdrLength || !isType(data + at, "IHDR"))
        return std::nullopt;
    const uint8_t *fields = data + at + 8;
    header.width = bigEndian32(fields);
    header.height = bigEndian32(fields + 4);
    header.bitDepth = fields[8];
    header.colourType = fields[9];
    header.interlaced = fields[12] != 0;
    return header;
}

uint64_t pngImageDataSize(const PngHeader &header)
{
    const uint64_t bitsPerPixel = uint64_t{samplesPerPixel(header.colourType)} * bitsPerSample(header.bitDepth);
    if (!header.interlaced)
        return rowsSize(header.width, header.height, bitsPerPixel);
    uint64_t total = 0;
    for (const Pass &pass : kAdam7)
        total += rowsSize(passExtent(header.width, pass.x, pass.dx), passExtent(header.height, pass.y, pass.dy),
                          bitsPerPixel);
    return total;
}

uint64_t pngImageDataLimit(const PngHeader &header) { return 2 * pngImageDataSize(header); }

namespace {

// Calls `visit(chunk, length)` for each chunk from the one behind the signature on, until IEND, the end of the file
// or `visit` returning false. Returns false when a chunk (or the head of one) runs past the end of the file.
template <typename Visit>
bool walkChunks(const std::vector<uint8_t> &file, Visit &&visit)
{
    std::size_t at = sizeof kSignature;
    while (file.size() >= at + kChunkHead) {
        const uint8_t *chunk = file.data() + at;
        if (isType(chunk, "IEND"))
            return true;  // the decoder reads nothing of it, not even its CRC
        const uint32_t length = bigEndian32(chunk);
        if (file.size() - at - kChunkHead < uint64_t{length} + kChunkCrc)
            return false;
        if (!visit(chunk, length))
            return true;
        at += kChunkFrame + length;
    }
    return file.size() == at;
}

}  // namespace

bool chunksFitTheFile(const std::vector<uint8_t> &file)
{
    return walkChunks(file, [](const uint8_t *, uint32_t) { return true; });
}

uint64_t inflatedImageDataSize(const std::vector<uint8_t> &file, const PngHeader &header, uint64_t limit)
{
    InflateCounter counter(header.rawDeflate, limit);
    walkChunks(file, [&counter](const uint8_t *chunk, uint32_t length) {
        if (isType(chunk, "IDAT"))
            counter.feed(chunk + 8, length);
        return counter.wantsMore();
    });
    return std::min(counter.count(), limit + 1);
}

}  // namespace EIF
