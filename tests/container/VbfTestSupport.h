#pragma once
// Helpers for the container tests: VBF files assembled byte by byte with independently computed checksums
// (so a writer bug cannot hide a reader bug), and collecting the reader's warnings.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VbfFile.h"

namespace vbftest {

using Bytes = std::vector<uint8_t>;

// Bit-by-bit CRC-16/CCITT-FALSE, the textbook definition.
uint16_t referenceCrc16(const Bytes &data);
// zlib's CRC-32 over the whole buffer.
uint32_t referenceCrc32(const Bytes &data);

struct Frame {
    uint32_t address = 0;
    Bytes data;
    std::optional<uint16_t> crc16;  // stored CRC-16; computed from the data when empty
};

// Frames back to back as they stand in a file.
Bytes framesOf(const std::vector<Frame> &frames);

// Two sections of 496 and 37 bytes at 0x8000 and 0x20000000, with correct CRC-16s.
std::vector<Frame> twoFrames();

// A header in the usual shape; "@CRC@" and "@BYTES@" in it are placeholders.
extern const char kDefaultHeader[];

// Header text + binary data. "@CRC@" in the header becomes the CRC-32 of `binary` as 8 upper-case digits,
// "@BYTES@" the binary length minus 20.
Bytes buildVbf(const std::string &header, const Bytes &binary);
inline Bytes buildVbf(const std::string &header, const std::vector<Frame> &frames)
{
    return buildVbf(header, framesOf(frames));
}

Bytes pattern(size_t size, uint8_t seed);

// Collects the reader's warnings of the opens it is handed to (sink()), each line followed by "\n" as standard output
// would show it.
class WarningLog {
public:
    WarningLog() = default;
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;
    VbfFile::WarningSink sink()
    {
        return [this](const std::string &line) { m_text += line + "\n"; };
    }
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace vbftest
