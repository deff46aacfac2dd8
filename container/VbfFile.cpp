// VbfFile: reading and verifying a VBF file, and access to single sections.
#include "VbfFile.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "BigEndian.h"
#include "Crc16.h"
#include "Crc32.h"
#include "ReadOnlyFile.h"
#include "VbfFormat.h"
#include "VbfHeaderEntries.h"

namespace {

std::string lowerHex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// Whether the byte-count entry's digits plus the bias equal `contentLength`. A number beyond the signed 32-bit range
// cannot be right, whatever a wrap in the writer produced.
bool byteCountMatches(const std::string &digits, uint32_t contentLength)
{
    int32_t count = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    return int64_t{count} + VbfFormat::kByteCountBias == int64_t{contentLength};
}

void checkByteCount(const std::string &header, uint32_t contentLength, const VbfFile::WarningSink &warn)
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

// Splits the binary data (from `offset` to the end of `buffer`) into sections, passing a warning to `warn` for
// each stored CRC-16 that does not match its data. Throws when a frame runs past the end of the file.
std::vector<std::unique_ptr<VbfBinarySection>> readSections(const std::vector<uint8_t> &buffer, size_t offset,
                                                            const VbfFile::WarningSink &warn)
{
    std::vector<std::unique_ptr<VbfBinarySection>> sections;
    BigEndianReader reader(buffer.data(), buffer.size(), offset);
    while (reader.remaining() > 0) {
        const size_t frameOffset = reader.offset();
        const auto exceeds = [&] {
            return std::runtime_error("Parse VBF file error. Section at 0x" + lowerHex(frameOffset) +
                                      " exceeds file size");
        };
        if (reader.remaining() < VbfFormat::kFrameOverhead)
            throw exceeds();
        auto section = std::make_unique<VbfBinarySection>();
        section->address = reader.u32();
        section->length = reader.u32();
        if (reader.remaining() - VbfFormat::kCrc16Size < section->length)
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
    return OpenBuffer(buffer, path.filename().string());
}

int VbfFile::OpenBuffer(const std::vector<uint8_t> &bytes, const std::string &name)
{
    // Everything goes into a fresh object first: a file that fails half-way must not leave its header beside the
    // previous file's sections, which a later save would write with fresh checksums.
    VbfFile opened;
    opened.m_warningSink = m_warningSink;  // survives the move at the end
    opened.fileName = name;
    opened.fileSize = static_cast<int32_t>(bytes.size());
    const size_t headerSize = findHeaderEnd(bytes.data(), bytes.size()).value_or(bytes.size());
    opened.asciiHeader.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerSize));

    const auto checksum = findChecksumEntry(opened.asciiHeader);
    if (!checksum)
        throw std::runtime_error("Parse VBF file error. ASCII header doesn't contain CRC32 checksum");
    opened.headerCrc32 =
        checksumValue(opened.asciiHeader.substr(checksum->captureBegin, checksum->captureEnd - checksum->captureBegin));

    const size_t binarySize = bytes.size() - headerSize;
    opened.contentLength = static_cast<uint32_t>(binarySize);
    const WarningSink report = [this](const std::string &line) { warn(line); };
    checkByteCount(opened.asciiHeader, opened.contentLength, report);

    if (crc32Update(0, bytes.data() + headerSize, binarySize) != opened.headerCrc32)
        throw std::runtime_error("Parse VBF file error. Binary data CRC32 mismatch");

    opened.sections = readSections(bytes, headerSize, report);
    opened.loaded = true;
    *this = std::move(opened);
    return 0;
}

void VbfFile::SetWarningSink(WarningSink sink) { m_warningSink = std::move(sink); }

void VbfFile::warn(const std::string &line) const
{
    if (m_warningSink)
        m_warningSink(line);
    else
        std::cout << line << std::endl;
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
