// VbfFile: checksum of the binary data and writing the file back.
#include "VbfFile.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "AtomicFileWriter.h"
#include "BigEndian.h"
#include "Crc32.h"
#include "VbfHeaderEntries.h"

namespace {

constexpr uint32_t kByteCountBias = 20;
const char kByteCountPrefix[] = "// Bytes:    ";

struct FrameHead {
    uint8_t bytes[8];
};

FrameHead frameHead(const VbfBinarySection &section)
{
    FrameHead head{};
    putBigEndian32(head.bytes, section.address);
    putBigEndian32(head.bytes + 4, section.length);
    return head;
}

struct FrameTail {
    uint8_t bytes[2];
};

FrameTail frameTail(const VbfBinarySection &section)
{
    FrameTail tail{};
    putBigEndian16(tail.bytes, section.crc16);
    return tail;
}

std::string upperHex8(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// Puts the new checksum text in place of the old one, everywhere it occurs; an empty old text (a "0x"
// directly followed by ";") gets the new text inserted once behind the "0x".
void updateChecksumEntry(std::string &header, const VbfHeaderEntry &entry, uint32_t crc)
{
    const std::string newText = upperHex8(crc);
    if (entry.captureBegin == entry.captureEnd) {
        header.insert(entry.captureBegin, newText);
        return;
    }
    const std::string oldText = header.substr(entry.captureBegin, entry.captureEnd - entry.captureBegin);
    replaceEvery(header, oldText, newText);
}

void updateByteCountEntry(std::string &header, uint32_t contentLength)
{
    const auto entry = findByteCountText(header);
    if (!entry)
        return;
    const std::string oldText = header.substr(entry->begin, entry->end - entry->begin);
    // The count wraps modulo 2^32 for binary data shorter than 20 bytes, as the format's writers do.
    const uint32_t count = contentLength - kByteCountBias;
    replaceEvery(header, oldText, kByteCountPrefix + std::to_string(count));
}

}  // namespace

uint32_t VbfFile::calcCRC32() const
{
    uint32_t crc = 0;
    for (const auto &section : sections) {
        const FrameHead head = frameHead(*section);
        const FrameTail tail = frameTail(*section);
        crc = crc32Update(crc, head.bytes, sizeof head.bytes);
        crc = crc32Update(crc, section->data.data(), std::min<size_t>(section->length, section->data.size()));
        crc = crc32Update(crc, tail.bytes, sizeof tail.bytes);
    }
    return crc;
}

void VbfFile::updateHeaderEntries()
{
    headerCrc32 = calcCRC32();
    const auto checksum = findChecksumEntry(asciiHeader);
    if (!checksum)
        throw std::runtime_error("Save VBF error. ASCII header not contain CRC32 checksum");
    updateChecksumEntry(asciiHeader, *checksum, headerCrc32);
    updateByteCountEntry(asciiHeader, contentLength);
}

int VbfFile::SaveToVector(std::vector<uint8_t> &out)
{
    updateHeaderEntries();
    out.assign(asciiHeader.begin(), asciiHeader.end());
    for (const auto &section : sections) {
        const FrameHead head = frameHead(*section);
        const FrameTail tail = frameTail(*section);
        out.insert(out.end(), std::begin(head.bytes), std::end(head.bytes));
        out.insert(out.end(), section->data.begin(), section->data.end());
        out.insert(out.end(), std::begin(tail.bytes), std::end(tail.bytes));
    }
    return 0;
}

int VbfFile::SaveToFile(const std::filesystem::path &path)
{
    updateHeaderEntries();

    AtomicFileWriter out(path);
    if (!out.isOpen())
        throw std::runtime_error("Save VBF error. Can't create output file '" + path.string() + "'");
    bool written = out.write(asciiHeader.data(), asciiHeader.size());
    for (const auto &section : sections) {
        const FrameHead head = frameHead(*section);
        const FrameTail tail = frameTail(*section);
        written = written && out.write(head.bytes, sizeof head.bytes) &&
                  out.write(section->data.data(), section->data.size()) && out.write(tail.bytes, sizeof tail.bytes);
    }
    if (!written || !out.commit())
        throw std::runtime_error("Save VBF error. Can't write output file '" + path.string() + "'");
    return 0;
}
