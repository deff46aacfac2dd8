// VbfFile: checksum of the binary data and writing the file back.
#include "VbfFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "AtomicFileWriter.h"
#include "BigEndian.h"
#include "Crc32.h"
#include "VbfFormat.h"
#include "VbfHeaderEntries.h"

namespace {

struct FrameHead {
    uint8_t bytes[VbfFormat::kFrameHeadSize];
};

FrameHead frameHead(const VbfBinarySection &section)
{
    FrameHead head{};
    putBigEndian32(head.bytes, section.address);
    putBigEndian32(head.bytes + VbfFormat::kAddressSize, section.length);
    return head;
}

struct FrameTail {
    uint8_t bytes[VbfFormat::kCrc16Size];
};

FrameTail frameTail(const VbfBinarySection &section)
{
    FrameTail tail{};
    putBigEndian16(tail.bytes, section.crc16);
    return tail;
}

std::string checksumText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", VbfFormat::kChecksumDigits, static_cast<unsigned>(value));
    return text;
}

// Whether the checksum text holds a value other than zero, read as the reader reads it: blanks, an optional
// "0x", then hexadecimal digits up to the first other character.
bool holdsNonZeroValue(const std::string &text)
{
    size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string::npos)
        return false;
    if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0)
        pos += 2;
    for (; pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        if (text[pos] != '0')
            return true;
    }
    return false;
}

// Puts the new checksum text in place of the entry's old one (an empty old text, a "0x" directly followed by
// ";", gets it inserted behind the "0x"). Elsewhere in the header the old value is replaced only where it stands
// as a whole value, and only when it is not zero: a zero placeholder is also what other entries (an erase
// start at address 0, say) legitimately hold, and a match inside a longer number or word is another value.
void updateChecksumEntry(std::string &header, const VbfHeaderEntry &entry, uint32_t crc)
{
    const std::string newText = checksumText(crc);
    const std::string oldText = header.substr(entry.captureBegin, entry.captureEnd - entry.captureBegin);
    std::string before = header.substr(0, entry.captureBegin);
    std::string after = header.substr(entry.captureEnd);
    // The pieces are searched apart; the capture follows a "0x" and ends before a ";", which a non-zero value
    // never begins or ends with, so the cut does not change whether an occurrence stands alone.
    if (holdsNonZeroValue(oldText)) {
        replaceWholeValues(before, oldText, newText);
        replaceWholeValues(after, oldText, newText);
    }
    header = before + newText + after;
}

void updateByteCountEntry(std::string &header, uint32_t contentLength)
{
    const auto entry = findByteCountText(header);
    if (!entry)
        return;
    const std::string oldText = header.substr(entry->begin, entry->end - entry->begin);
    // The count wraps modulo 2^32 for binary data shorter than the bias, as the format's writers do.
    const uint32_t count = contentLength - VbfFormat::kByteCountBias;
    replaceEvery(header, oldText, VbfFormat::kByteCountText + std::to_string(count));
}

// Whether the reader finds `header` as written: ending where it ends when `frames` follow it (or running to the end
// of the file when none do), with `crc` in its checksum entry.
bool readsBack(const std::string &header, bool frames, uint32_t crc)
{
    if (header.size() > VbfFormat::kMaxHeaderSize)
        return false;
    const auto end = findHeaderEnd(reinterpret_cast<const uint8_t *>(header.data()), header.size());
    if (end ? *end != header.size() : frames)
        return false;
    const auto checksum = findChecksumEntry(header);
    try {
        return checksum && checksumValue(header.substr(checksum->captureBegin,
                                                       checksum->captureEnd - checksum->captureBegin)) == crc;
    } catch (const std::logic_error &) {
        return false;
    }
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
    const uint32_t crc = calcCRC32();
    const auto checksum = findChecksumEntry(asciiHeader);
    if (!checksum)
        throw std::runtime_error("Save VBF error. ASCII header not contain CRC32 checksum");
    std::string header = asciiHeader;
    updateChecksumEntry(header, *checksum, crc);
    updateByteCountEntry(header, contentLength);
    // A checksum text that held a brace or a ";" can move the end of the header or hide the entry once it is
    // replaced; such a file would reopen as another file.
    if (!readsBack(header, !sections.empty(), crc))
        throw std::runtime_error("Save VBF error. The header would not read back after the checksum update");
    asciiHeader = std::move(header);
    headerCrc32 = crc;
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
        throw std::runtime_error("Save VBF error. Can't create output file '" + path.string() +
                                 "': " + out.failureReason());
    bool written = out.write(asciiHeader.data(), asciiHeader.size());
    for (const auto &section : sections) {
        const FrameHead head = frameHead(*section);
        const FrameTail tail = frameTail(*section);
        written = written && out.write(head.bytes, sizeof head.bytes) &&
                  out.write(section->data.data(), section->data.size()) && out.write(tail.bytes, sizeof tail.bytes);
    }
    if (!written || !out.commit())
        throw std::runtime_error("Save VBF error. Can't write output file '" + path.string() +
                                 "': " + out.failureReason());
    return 0;
}
