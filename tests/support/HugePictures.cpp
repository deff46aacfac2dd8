#include "HugePictures.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

using Bytes = std::vector<uint8_t>;

void putLittleEndian(Bytes &out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putBigEndian32(Bytes &out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// `prefix` and `zeros` zero bytes deflated (raw deflate for zip when `windowBits` is -15, a zlib stream for PNG when
// it is 15); `crc` receives the CRC-32 of the uncompressed bytes. A megabyte of zeros is deflated once, flushed so that
// it refers to nothing before it, and its bytes repeated: a gigabyte costs milliseconds, not seconds of deflating.
Bytes deflateZeros(const Bytes &prefix, uint64_t zeros, int windowBits, uint32_t &crc)
{
    z_stream stream{};
    // Run-length matching finds the same 258-byte runs as the default strategy, in half the time.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_RLE) != Z_OK)
        throw std::runtime_error("test: deflateInit2 failed");
    const Bytes chunk(1 << 20, 0);
    Bytes buffer(1 << 16);
    auto feed = [&](const uint8_t *data, size_t size, int flush) {
        Bytes out;
        stream.next_in = const_cast<Bytef *>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                throw std::runtime_error("test: deflate failed");
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);  // a full buffer may hide more output; Z_FINISH ends with room to spare
        return out;
    };
    Bytes out = feed(prefix.data(), prefix.size(), Z_FULL_FLUSH);
    crc = static_cast<uint32_t>(crc32(0, prefix.data(), static_cast<uInt>(prefix.size())));
    uint32_t adler = static_cast<uint32_t>(adler32(1, prefix.data(), static_cast<uInt>(prefix.size())));
    const uint32_t chunkCrc = static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
    const uint32_t chunkAdler = static_cast<uint32_t>(adler32(1, chunk.data(), static_cast<uInt>(chunk.size())));
    const uint64_t wholeChunks = zeros / chunk.size();
    if (wholeChunks > 0) {
        const Bytes segment = feed(chunk.data(), chunk.size(), Z_FULL_FLUSH);
        for (uint64_t i = 0; i < wholeChunks; ++i) {
            out.insert(out.end(), segment.begin(), segment.end());
            crc = static_cast<uint32_t>(crc32_combine(crc, chunkCrc, static_cast<z_off_t>(chunk.size())));
            adler = static_cast<uint32_t>(adler32_combine(adler, chunkAdler, static_cast<z_off_t>(chunk.size())));
        }
    }
    const size_t rest = static_cast<size_t>(zeros % chunk.size());
    crc = static_cast<uint32_t>(crc32(crc, chunk.data(), static_cast<uInt>(rest)));
    adler = static_cast<uint32_t>(adler32(adler, chunk.data(), static_cast<uInt>(rest)));
    const Bytes tail = feed(chunk.data(), rest, Z_FINISH);
    out.insert(out.end(), tail.begin(), tail.end());
    deflateEnd(&stream);
    if (windowBits > 0) {
        // zlib's trailer counted the repeated megabyte once: put the checksum of everything in its place.
        for (int i = 0; i < 4; ++i)
            out[out.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(adler >> (24 - 8 * i));
    }
    return out;
}

// The fields that the local header and the central directory entry share, from "version needed" on.
void putEntryFields(Bytes &out, const std::string &name, uint32_t crc, uint64_t compressed, uint64_t size)
{
    putLittleEndian(out, 20, 2);    // version needed: deflate
    putLittleEndian(out, 0, 2);     // flags
    putLittleEndian(out, 8, 2);     // method: deflate
    putLittleEndian(out, 0, 2);     // time
    putLittleEndian(out, 0x21, 2);  // date: 1980-01-01
    putLittleEndian(out, crc, 4);
    putLittleEndian(out, compressed, 4);
    putLittleEndian(out, size, 4);
    putLittleEndian(out, name.size(), 2);
    putLittleEndian(out, 0, 2);  // extra field length
}

void putPngChunk(Bytes &out, const char *type, const Bytes &data)
{
    putBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

Bytes zipOfZeroMembers(const std::vector<ZeroMember> &members)
{
    Bytes out;
    Bytes central;
    for (const ZeroMember &member : members) {
        const uint64_t size = member.prefix.size() + member.zeros;
        if (size > 0xFFFFFFFFu || out.size() > 0xFFFFFFFFu)
            throw std::runtime_error("test: the zip builder writes no zip64 archives");
        uint32_t crc = 0;
        const Bytes data = deflateZeros(member.prefix, member.zeros, -15, crc);
        const uint64_t declared = member.declaredSize.value_or(size);
        const uint64_t offset = out.size();
        putLittleEndian(out, 0x04034b50, 4);
        putEntryFields(out, member.name, crc, data.size(), declared);
        out.insert(out.end(), member.name.begin(), member.name.end());
        out.insert(out.end(), data.begin(), data.end());

        putLittleEndian(central, 0x02014b50, 4);
        putLittleEndian(central, 20, 2);  // version made by
        putEntryFields(central, member.name, crc, data.size(), declared);
        putLittleEndian(central, 0, 2);  // comment length
        putLittleEndian(central, 0, 2);  // disk number
        putLittleEndian(central, 0, 2);  // internal attributes
        putLittleEndian(central, 0, 4);  // external attributes
        putLittleEndian(central, offset, 4);
        central.insert(central.end(), member.name.begin(), member.name.end());
    }
    const size_t centralStart = out.size();
    out.insert(out.end(), central.begin(), central.end());
    putLittleEndian(out, 0x06054b50, 4);
    putLittleEndian(out, 0, 4);  // disk numbers
    putLittleEndian(out, members.size(), 2);
    putLittleEndian(out, members.size(), 2);
    putLittleEndian(out, central.size(), 4);
    putLittleEndian(out, centralStart, 4);
    putLittleEndian(out, 0, 2);  // comment length
    return out;
}

Bytes zipOfZeros(const std::string &name, const Bytes &prefix, uint64_t zeros)
{
    return zipOfZeroMembers({{name, prefix, zeros, std::nullopt}});
}

Bytes eifHeaderBytes(uint8_t type, uint16_t width, uint16_t height)
{
    const uint64_t bytesPerPixel = type == 4 ? 1 : type == 7 ? 2 : 4;
    Bytes header{'E', 'I', 'F', 0, 1, 0, 0, type};
    putLittleEndian(header, uint64_t{width} * height * bytesPerPixel, 4);
    putLittleEndian(header, width, 2);
    putLittleEndian(header, height, 2);
    return header;
}

Bytes zeroPictureArchive(const std::string &name, uint8_t type, uint16_t width, uint16_t height)
{
    const Bytes header = eifHeaderBytes(type, width, height);
    const uint64_t length =
        uint64_t{header[8]} | uint64_t{header[9]} << 8 | uint64_t{header[10]} << 16 | uint64_t{header[11]} << 24;
    return zipOfZeros(name, header, (type == 7 ? 768 : 0) + length);
}

Bytes blackPng(uint32_t width, uint32_t height)
{
    return greyPngWithData(width, height, (uint64_t{width} + 1) * height);
}

Bytes greyPngWithData(uint32_t width, uint32_t height, uint64_t dataBytes)
{
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, filter 0, no interlace
    putPngChunk(out, "IHDR", header);
    uint32_t crc = 0;
    // Every row is a filter byte 0 and `width` zero pixels: all zeros.
    putPngChunk(out, "IDAT", deflateZeros({}, dataBytes, 15, crc));
    putPngChunk(out, "IEND", {});
    return out;
}

}  // namespace testsupport
