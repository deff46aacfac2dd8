// VbfFile: reading and verifying a VBF file, and access to single sections.
#include "VbfFile.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "BigEndian.h"
#include "Crc16.h"
#include "Crc32.h"
#include "ReadOnlyFile.h"
#include "VbfHeaderEntries.h"

namespace {

constexpr size_t kFrameOverhead = 10;  // address, length, CRC-16
constexpr uint32_t kByteCountBias = 20;

void warn(const std::string &text) { std::cout << text << std::endl; }

std::string lowerHex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// Length of the header: up to and including the "}" that brings the brace count back to exactly 0, or the
// whole buffer when none does.
size_t headerLength(const std::vector<uint8_t> &buffer)
{
    long depth = 0;
    for (size_t i = 0; i < buffer.size(); ++i) {
        if (buffer[i] == '{') {
            ++depth;
        } else if (buffer[i] == '}') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return buffer.size();
}

// The checksum entry's hexadecimal text as a 32-bit value, converted like a 32-bit std::stoul (the one on this
// platform has 64 bits): a "-" negates modulo 2^32, and only a magnitude beyond 32 bits is out of range.
uint32_t parseChecksum(const std::string &text)
{
    const unsigned long value = std::stoul(text, nullptr, 16);
    const size_t sign = text.find_first_not_of(" \t\n\v\f\r");
    const bool negative = sign != std::string::npos && text[sign] == '-';
    const unsigned long magnitude = negative ? 0 - value : value;
    if (magnitude > std::numeric_limits<uint32_t>::max())
        throw std::out_of_range("stoul");
    return static_cast<uint32_t>(value);
}

// Whether the byte-count entry's digits plus 20 equal `contentLength`. A number beyond the signed 32-bit range
// cannot be right, whatever a wrap in the writer produced.
bool byteCountMatches(const std::string &digits, uint32_t contentLength)
{
    int32_t count = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    return int64_t{count} + kByteCountBias == int64_t{contentLength};
}

void checkByteCount(const std::string &header, uint32_t contentLength)
{
    const auto entry = findByteCountEntry(header);
    if (!entry) {
        warn("Warn. VBF ascii header not contain content length");
        return;
    }
    const std::string digits = header.substr(entry->captureBegin, entry->captureEnd - entry->captureBegin);
    if (!byteCountMatches(digits, contentLength))
        warn("Warn. VBF ascii header content length and real content length mismatch");
}

// Splits the binary data (from `offset` to the end of `buffer`) into sections, warning about each stored
// CRC-16 that does not match its data. Throws when a frame runs past the end of the file.
std::vector<std::unique_ptr<VbfBinarySection>> readSections(const std::vector<uint8_t> &buffer, size_t offset)
{
    std::vector<std::unique_ptr<VbfBinarySection>> sections;
    BigEndianReader reader(buffer.data(), buffer.size(), offset);
    while (reader.remaining() > 0) {
        const size_t frameOffset = reader.offset();
        const auto exceeds = [&] {
            return std::runtime_error("Parse VBF file error. Section at 0x" + lowerHex(frameOffset) +
                                      " exceeds file size");
        };
        if (reader.remaining() < kFrameOverhead)
            throw exceeds();
        auto section = std::make_unique<VbfBinarySection>();
        section->address = reader.u32();
        section->length = reader.u32();
        if (reader.remaining() - 2 < section->length)
            throw exceeds();
        section->data.assign(reader.current(), reader.current() + section->length);
        reader.skip(section->length);
        section->crc16 = reader.u16();
        if (crc16Ccitt(section->data) != section->crc16)
            warn("Warn. VBF section at 0x" + lowerHex(frameOffset) + " CRC16 mismatch");
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace

int VbfFile::OpenFile(const std::filesystem::path &path)
{
    std::vector<uint8_t> buffer;
    {
        ReadOnlyFile file(path);
        if (!file.isOpen())
            throw std::runtime_error("Open VBF file error. '" + path.string() + "' " + std::strerror(file.openError()));
        const size_t read = file.readAll(buffer);
        if (read < buffer.size())
            throw std::runtime_error("Read VBF file error. Only " + std::to_string(read) + " bytes could be read");
    }

    fileName = path.filename().string();
    fileSize = static_cast<int32_t>(buffer.size());
    const size_t headerSize = headerLength(buffer);
    asciiHeader.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(headerSize));

    const auto checksum = findChecksumEntry(asciiHeader);
    if (!checksum)
        throw std::runtime_error("Parse VBF file error. ASCII header doesn't contain CRC32 checksum");
    headerCrc32 =
        parseChecksum(asciiHeader.substr(checksum->captureBegin, checksum->captureEnd - checksum->captureBegin));

    const size_t binarySize = buffer.size() - headerSize;
    contentLength = static_cast<uint32_t>(binarySize);
    checkByteCount(asciiHeader, contentLength);

    if (crc32Update(0, buffer.data() + headerSize, binarySize) != headerCrc32)
        throw std::runtime_error("Parse VBF file error. Binary data CRC32 mismatch");

    sections = readSections(buffer, headerSize);
    loaded = true;
    return 0;
}

int VbfFile::GetSectionRaw(uint8_t index, std::vector<uint8_t> &out) const
{
    if (index >= sections.size())
        return -1;
    out = sections[index]->data;
    return 0;
}

int VbfFile::GetSectionInfo(uint8_t index, SectionInfo &info) const
{
    if (index >= sections.size())
        return -1;
    info.address = sections[index]->address;
    info.length = sections[index]->length;
    return 0;
}

int VbfFile::ReplaceSectionRaw(uint8_t index, const std::vector<uint8_t> &data)
{
    if (index >= sections.size())
        return -1;
    VbfBinarySection &section = *sections[index];
    const auto newLength = static_cast<uint32_t>(data.size());
    contentLength += newLength - section.length;
    section.data = data;
    section.length = newLength;
    section.crc16 = crc16Ccitt(section.data);
    return 0;
}
