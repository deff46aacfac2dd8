/*
 * Assembles VBF test files in memory. Sections become binary frames with their CRC-16s, and a
 * header text then gets its placeholders filled from that finished binary and is put in front of
 * it. The order matters because the header's CRC-32 and byte count both depend on the complete
 * binary data.
 */
#include "VbfTestSupport.h"

#include "TestFiles.h"

#include <cstdio>

#include <zlib.h>

#include "VbfFormat.h"

namespace vbftest {

// The text ends at the closing brace without a line break, so the first frame's address follows it
// directly.
const char kDefaultHeader[] = "vbf_version = 2.2;\r\n"
                              "header {\r\n"
                              "    // Bytes:    @BYTES@\r\n"
                              "    sw_part_number = \"31453386 AA\";\r\n"
                              "    file_checksum = 0x@CRC@;\r\n"
                              "}";

uint16_t referenceCrc16(const Bytes &data)
{
    // This start value is also the result for empty data, so an emptied section carries 0xFFFF.
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : data) {
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

uint32_t referenceCrc32(const Bytes &data)
{
    return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

Bytes framesOf(const std::vector<Frame> &frames)
{
    Bytes out;
    // Writes the most significant byte first: 0x8000 in four bytes becomes 00 00 80 00.
    const auto put = [&out](uint32_t value, size_t bytes) {
        for (size_t i = bytes; i-- > 0;)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const Frame &frame : frames) {
        put(frame.address, VbfFormat::kAddressSize);
        put(static_cast<uint32_t>(frame.data.size()), VbfFormat::kLengthSize);
        out.insert(out.end(), frame.data.begin(), frame.data.end());
        put(frame.crc16.value_or(referenceCrc16(frame.data)), VbfFormat::kCrc16Size);
    }
    return out;
}

std::vector<Frame> twoFrames() { return {{0x8000, pattern(496, 1), {}}, {0x20000000, pattern(37, 2), {}}}; }

namespace {
void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // The search resumes behind the inserted text, so a replacement that contains the placeholder
    // cannot loop forever.
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}
}  // namespace

Bytes buildVbf(const std::string &header, const Bytes &binary)
{
    std::string text = header;
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(referenceCrc32(binary)));
    replaceAll(text, "@CRC@", crc);
    replaceAll(text, "@BYTES@", std::to_string(static_cast<long long>(binary.size()) - VbfFormat::kByteCountBias));
    Bytes out = testsupport::bytesFromText(text);
    out.insert(out.end(), binary.begin(), binary.end());
    return out;
}

Bytes pattern(size_t size, uint8_t seed)
{
    Bytes out(size);
    uint32_t state = seed * 2654435761u + 1;
    for (auto &byte : out) {
        // Unsigned wrap-around makes the sequence repeatable, so pattern(496, 9) is the beginning
        // of pattern(596, 9).
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return out;
}

}  // namespace vbftest
