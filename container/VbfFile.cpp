// VbfFile: reading and verifying a VBF file, and access to single sections.
#include "VbfFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "BigEndian.h"
#include "Crc16.h"
#include "Crc32.h"
#include "ReadOnlyFile.h"
#include "VbfFormat.h"
#include "VbfHeaderEntries.h"
#include "VbfInput.h"

namespace {

std::string lowerHex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// "0x" and 8 upper-case digits, as the writer puts a checksum into the header.
std::string upperHex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Whether the byte-count entry's digits plus the bias equal `contentLength` modulo 2^32, as the writer computes the
// count. A number beyond 32 bits is never written, so it cannot be right.
bool byteCountMatches(const std::string &digits, uint32_t contentLength)
{
    uint32_t count = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    return static_cast<uint32_t>(count + VbfFormat::kByteCountBias) == contentLength;
}

// The byte-count entry's warning, or nothing when the entry is there and right.
std::optional<std::string> byteCountWarning(const std::string &header, uint32_t contentLength)
{
    const auto entry = findByteCountEntry(header);
    if (!entry)
        return "Warn. VBF ascii header not contain content length";
    const std::string digits = header.substr(entry->captureBegin, entry->captureEnd - entry->captureBegin);
    if (!byteCountMatches(digits, contentLength))
        return "Warn. VBF ascii header content length and real content length mismatch";
    return std::nullopt;
}

// The header is read in pieces of this size until its closing brace turns up.
constexpr size_t kHeaderChunk = 64 * 1024;

// Reads the ASCII header: up to and including the brace that ends it, or the whole input when none does. The bytes
// read beyond that brace (the start of the binary data) go to `rest`. Reads no more than kMaxHeaderSize bytes: a big
// file that is no VBF file is refused without being read whole.
std::string readHeader(VbfInput &input, std::vector<uint8_t> &rest)
{
    std::string header;
    std::vector<uint8_t> chunk;
    long depth = 0;
    while (input.remaining() > 0) {
        if (header.size() == VbfFormat::kMaxHeaderSize)
            throw std::runtime_error("Parse VBF file error. There is no VBF header in the first " +
                                     std::to_string(VbfFormat::kMaxHeaderSize) + " bytes");
        chunk.resize(std::min({kHeaderChunk, input.remaining(), VbfFormat::kMaxHeaderSize - header.size()}));
        input.read(chunk.data(), chunk.size());
        const std::optional<size_t> end = findHeaderEnd(chunk.data(), chunk.size(), depth);
        const auto split = chunk.begin() + static_cast<std::ptrdiff_t>(end.value_or(chunk.size()));
        header.append(chunk.begin(), split);
        if (end) {
            rest.assign(split, chunk.end());
            break;
        }
    }
    return header;
}

// The binary data behind the header as the reader takes it: the bytes read with the header's last piece first, then
// the rest of the input. Every byte taken goes into the CRC-32 of the binary data.
class BinaryData {
public:
    BinaryData(VbfInput &input, std::vector<uint8_t> &&start) : m_input(input), m_start(std::move(start)) {}

    size_t remaining() const { return m_start.size() - m_startTaken + m_input.remaining(); }
    uint32_t crc32() const { return m_crc32; }

    // Reads the next `count` bytes (at most remaining()) into `out`.
    void read(uint8_t *out, size_t count)
    {
        if (count == 0)
            return;  // an empty section's buffer may be null, which memcpy must never get
        const size_t fromStart = std::min(count, m_start.size() - m_startTaken);
        if (fromStart > 0)
            std::memcpy(out, m_start.data() + m_startTaken, fromStart);
        m_startTaken += fromStart;
        m_input.read(out + fromStart, count - fromStart);
        m_crc32 = crc32Update(m_crc32, out, count);
    }

    uint32_t u32()
    {
        uint8_t bytes[4];
        read(bytes, sizeof bytes);
        return BigEndianReader(bytes, sizeof bytes, 0).u32();
    }

    uint16_t u16()
    {
        uint8_t bytes[2];
        read(bytes, sizeof bytes);
        return BigEndianReader(bytes, sizeof bytes, 0).u16();
    }

    // Takes the rest, for its checksum only.
    void skipRest()
    {
        std::vector<uint8_t> scratch(std::min(kHeaderChunk, remaining()));
        while (remaining() > 0) {
            const size_t count = std::min(scratch.size(), remaining());
            read(scratch.data(), count);
        }
    }

private:
    VbfInput &m_input;
    std::vector<uint8_t> m_start;
    size_t m_startTaken = 0;
    uint32_t m_crc32 = 0;
};

// The frames of the binary data, each read straight into its section's buffer.
struct Frames {
    std::vector<std::unique_ptr<VbfBinarySection>> sections;
    std::vector<std::string> warnings;        // stored CRC-16s that do not match their data, in file order
    std::optional<std::runtime_error> error;  // a frame that runs past the end of the file (the rest is not read)
};

Frames readFrames(BinaryData &binary, size_t headerSize)
{
    Frames frames;
    size_t frameOffset = headerSize;
    while (binary.remaining() > 0) {
        const auto exceeds = [&] {
            return std::runtime_error("Parse VBF file error. Section at 0x" + lowerHex(frameOffset) +
                                      " exceeds file size");
        };
        if (binary.remaining() < VbfFormat::kFrameOverhead) {
            frames.error = exceeds();
            return frames;
        }
        auto section = std::make_unique<VbfBinarySection>();
        section->address = binary.u32();
        section->length = binary.u32();
        if (binary.remaining() - VbfFormat::kCrc16Size < section->length) {
            frames.error = exceeds();
            return frames;
        }
        section->data.resize(section->length);
        binary.read(section->data.data(), section->length);
        section->crc16 = binary.u16();
        if (crc16Ccitt(section->data) != section->crc16)
            frames.warnings.push_back("Warn. VBF section at 0x" + lowerHex(frameOffset) + " CRC16 mismatch");
        frameOffset += VbfFormat::kFrameOverhead + section->length;
        frames.sections.push_back(std::move(section));
    }
    return frames;
}

}  // namespace

int VbfFile::OpenFile(const std::filesystem::path &path, const WarningSink &onWarning)
{
    ReadOnlyFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("Open VBF file error. '" + path.string() + "' " + std::strerror(file.openError()));
    // A pipe would be read until its writer ends, a device such as /dev/zero for ever.
    if (!file.isRegular())
        throw std::runtime_error("Open VBF file error. '" + path.string() + "' is not a regular file");
    VbfFileInput input(file);
    return open(input, path.filename().string(), onWarning);
}

int VbfFile::OpenBuffer(const std::vector<uint8_t> &bytes, const std::string &name, const WarningSink &onWarning)
{
    VbfBufferInput input(bytes);
    return open(input, name, onWarning);
}

int VbfFile::open(VbfInput &input, const std::string &name, const WarningSink &onWarning)
{
    const auto warn = [&onWarning](const std::string &line) {
        if (onWarning)
            onWarning(line);
        else
            std::cout << line << std::endl;
    };
    // Everything goes into a fresh object first: a file that fails half-way must not leave its header beside the
    // previous file's sections, which a later save would write with fresh checksums.
    VbfFile opened;
    opened.fileName = name;
    opened.fileSize = static_cast<int32_t>(input.size());
    std::vector<uint8_t> binaryStart;
    opened.asciiHeader = readHeader(input, binaryStart);

    const auto checksum = findChecksumEntry(opened.asciiHeader);
    if (!checksum)
        throw std::runtime_error("Parse VBF file error. ASCII header doesn't contain CRC32 checksum");
    opened.headerCrc32 =
        checksumValue(opened.asciiHeader.substr(checksum->captureBegin, checksum->captureEnd - checksum->captureBegin));
    opened.contentLength = static_cast<uint32_t>(input.size() - opened.asciiHeader.size());
    const std::optional<std::string> byteCount = byteCountWarning(opened.asciiHeader, opened.contentLength);

    // The frames are read before the checksum over them is known. What they found is reported only as it would be
    // had the checksum been checked first: a file whose checksum fails shows nothing of its frames.
    BinaryData binary(input, std::move(binaryStart));
    Frames frames = readFrames(binary, opened.asciiHeader.size());
    binary.skipRest();
    if (byteCount)
        warn(*byteCount);
    if (binary.crc32() != opened.headerCrc32)
        throw std::runtime_error("Parse VBF file error. Binary data CRC32 mismatch (header " +
                                 upperHex32(opened.headerCrc32) + ", computed " + upperHex32(binary.crc32()) + ")");
    for (const std::string &line : frames.warnings)
        warn(line);
    if (frames.error)
        throw *frames.error;

    opened.sections = std::move(frames.sections);
    opened.loaded = true;
    *this = std::move(opened);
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
    return ReplaceSectionRaw(index, std::vector<uint8_t>(data));
}

int VbfFile::ReplaceSectionRaw(uint8_t index, std::vector<uint8_t> &&data)
{
    if (index >= sections.size())
        return -1;
    const uint16_t crc16 = crc16Ccitt(data);
    return ReplaceSectionRaw(index, std::move(data), crc16);
}

int VbfFile::ReplaceSectionRaw(uint8_t index, std::vector<uint8_t> &&data, uint16_t crc16)
{
    if (index >= sections.size())
        return -1;
    VbfBinarySection &section = *sections[index];
    const auto newLength = static_cast<uint32_t>(data.size());
    contentLength += newLength - section.length;
    section.data = std::move(data);
    section.length = newLength;
    section.crc16 = crc16;
    return 0;
}
