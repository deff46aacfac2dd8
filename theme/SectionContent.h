#pragma once
// The binary sections of a VBF file as its data format makes them: the content of a compressed section is what its
// stored bytes decompress to, and its CRC-16 is computed over that content, or, by some writers, over the stored
// bytes. The container library holds and writes the frames as stored; reading and writing the content is done here.

#include "ByteView.h"
#include "DataFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VbfFile;
struct VbfBinarySection;

namespace Theme {

// The largest content a compressed section may decompress to; a stream that makes more is refused.
constexpr size_t kMaxSectionContent = size_t{256} << 20;

// What a section's CRC-16 is computed over: its bytes as stored (the only choice for plain data), or its content
// decompressed.
enum class Crc16Basis { Stored, Decompressed };

// One binary section as the theme core reads it.
struct SectionFacts {
    uint32_t address = 0;
    uint64_t frameOffset = 0;  // where its frame starts in the file, header included
    uint32_t storedLength = 0;
    uint16_t crc16 = 0;  // as stored
    bool compressed = false;
    // The size of the content: the stored length for plain data, the decompressed size for a compressed section;
    // nothing when the data cannot be read.
    std::optional<size_t> contentLength;
    // Whether the stored CRC-16 matches, judged by the file's convention: for a compressed section, over its
    // content or over its stored bytes, whichever matches. Nothing when the data cannot be read: no CRC is computed
    // over data this version cannot interpret.
    std::optional<bool> crc16Ok;
    // What the matching CRC-16 was computed over; nothing when it matches neither way or was not checked.
    std::optional<Crc16Basis> crc16Basis;
    // The CRC-16 of the content, when it could be read (for plain data: of the stored bytes).
    std::optional<uint16_t> contentCrc16;
    // Why the data cannot be read ("section at 0x1a0 uses data format 0x21, which this version cannot read"), or
    // empty.
    std::string problem;
};

// The CRC-16 check of `section` in words: "ok" (plain data), "ok over decompressed data", "ok over stored bytes",
// "MISMATCH", or "not checked: <problem>".
std::string crc16Verdict(const SectionFacts &section);

// "section at 0x<frame offset>", as every message about one section begins.
std::string sectionName(uint64_t frameOffset);

// Where the frame of section `index` of `vbf` starts in the file the object was read from or will be written as.
uint64_t frameOffset(const VbfFile &vbf, size_t index);

// The facts of every section of `vbf` in `format`. A compressed section is decompressed once to judge its CRC-16
// and dropped again. Problems of the data go into the facts; throws only std::bad_alloc.
std::vector<SectionFacts> readSectionFacts(const VbfFile &vbf, const DataFormat &format);

// The content of `section`, the frame at `frameOffset`, in `format`: the stored bytes for plain data, decompressed
// (at most kMaxSectionContent bytes) for LZSS. Throws std::runtime_error "section at 0x<offset> uses data format
// <name>, which this version cannot read" for any other format, and "section at 0x<offset>: <cause>" for a stream
// that does not decode (the cause of LzssError).
std::vector<uint8_t> sectionContent(const VbfBinarySection &section, uint64_t frameOffset, const DataFormat &format);

// What a file in `format` stores for a section, and the CRC-16 it writes beside it.
struct StoredSection {
    std::vector<uint8_t> bytes;
    uint16_t crc16 = 0xFFFF;
};

// What `section` (now holding `previousContent`) stores for `content` in `format`: for plain data `content` and its
// CRC-16; for LZSS the stored bytes and CRC-16 as they are when `content` equals `previousContent`, so that a
// section nobody changed is written byte for byte, else `content` compressed, with the CRC-16 over the basis the
// section used (over the content when its stored CRC-16 matched neither way). Throws sectionContent's error for a
// format this version cannot read.
StoredSection storedSection(const VbfBinarySection &section, uint64_t frameOffset, const DataFormat &format,
                            ByteView previousContent, const std::vector<uint8_t> &content);

// Gives every section of `vbf` the CRC-16 that `format` defines: over the data for plain data, over the decompressed
// content for LZSS (the usual convention; a folder of stored bytes does not tell another). For a folder import,
// which computed every CRC-16 over the stored bytes. Throws sectionContent's errors, naming the first section that
// cannot be read; `vbf` is then unchanged.
void applyContentCrcs(VbfFile &vbf, const DataFormat &format);

}  // namespace Theme
