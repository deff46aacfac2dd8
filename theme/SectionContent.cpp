/*
 * Translates between the stored bytes of a VBF section and its content, and judges or computes the
 * CRC-16 that goes with them. Plain data passes through, LZSS data is decompressed or compressed,
 * and any other format is refused with an error naming the section by its frame offset. Reading
 * facts turns such an error into text in the result, while the other functions let it reach the
 * caller. Frame offsets are found by adding up the ASCII header and the frames before a section.
 */
#include "SectionContent.h"

#include "Crc16.h"
#include "Lzss.h"
#include "VbfFile.h"
#include "VbfFormat.h"

#include <cstdio>
#include <stdexcept>

namespace Theme {

namespace {

std::runtime_error unreadable(uint64_t frameOffset, const DataFormat &format)
{
    return std::runtime_error(sectionName(frameOffset) + " uses data format " + format.name() +
                              ", which this version cannot read");
}

// The basis whose CRC-16 the stored one is, preferring the content (whose CRC-16 is `contentCrc16`); nothing when it
// is neither.
std::optional<Crc16Basis> matchingBasis(const VbfBinarySection &section, uint16_t contentCrc16)
{
    // The content is tried first, so when both CRCs equal the stored one the answer is
    // Decompressed, and the stored bytes are not summed at all.
    if (contentCrc16 == section.crc16)
        return Crc16Basis::Decompressed;
    if (crc16Ccitt(section.data) == section.crc16)
        return Crc16Basis::Stored;
    return std::nullopt;
}

SectionFacts factsOf(const VbfBinarySection &section, uint64_t offset, const DataFormat &format)
{
    SectionFacts facts;
    facts.address = section.address;
    facts.frameOffset = offset;
    facts.storedLength = section.length;
    facts.crc16 = section.crc16;
    facts.compressed = format.compressed();
    if (format.plain()) {
        facts.contentLength = section.data.size();
        facts.contentCrc16 = crc16Ccitt(section.data);
        facts.crc16Ok = facts.contentCrc16 == section.crc16;
        if (*facts.crc16Ok)
            facts.crc16Basis = Crc16Basis::Stored;
        return facts;
    }
    // A section that cannot be read leaves contentLength, crc16Ok and contentCrc16 unset and fills
    // problem instead, so one bad section does not stop the facts of the others. std::bad_alloc is
    // no runtime_error and passes through.
    try {
        const std::vector<uint8_t> content = sectionContent(section, offset, format);
        facts.contentLength = content.size();
        facts.contentCrc16 = crc16Ccitt(content);
        facts.crc16Basis = matchingBasis(section, *facts.contentCrc16);
        facts.crc16Ok = facts.crc16Basis.has_value();
    } catch (const std::runtime_error &e) {
        facts.problem = e.what();
    }
    return facts;
}

}  // namespace

std::string crc16Verdict(const SectionFacts &section)
{
    // Tests whether there is a verdict at all; the next test reads its value, which is allowed
    // only once it is known to be set.
    if (!section.crc16Ok)
        return "not checked: " + section.problem;
    if (!*section.crc16Ok)
        return "MISMATCH";
    if (!section.compressed)
        return "ok";
    return section.crc16Basis == Crc16Basis::Decompressed ? "ok over decompressed data" : "ok over stored bytes";
}

std::string sectionName(uint64_t frameOffset)
{
    char text[40];
    std::snprintf(text, sizeof text, "section at 0x%llx", static_cast<unsigned long long>(frameOffset));
    return text;
}

uint64_t frameOffset(const VbfFile &vbf, size_t index)
{
    uint64_t offset = vbf.asciiHeader.size();
    // Each frame counts with its length field plus the fixed overhead. An index past the last
    // section gives the offset just behind the last frame.
    for (size_t i = 0; i < index && i < vbf.sections.size(); ++i)
        offset += VbfFormat::kFrameOverhead + vbf.sections[i]->length;
    return offset;
}

std::vector<SectionFacts> readSectionFacts(const VbfFile &vbf, const DataFormat &format)
{
    std::vector<SectionFacts> facts;
    // Carried along the loop, as calling frameOffset for each section would add up all earlier
    // frames again every time.
    uint64_t offset = vbf.asciiHeader.size();
    for (const auto &section : vbf.sections) {
        facts.push_back(factsOf(*section, offset, format));
        offset += VbfFormat::kFrameOverhead + section->length;
    }
    return facts;
}

std::vector<uint8_t> sectionContent(const VbfBinarySection &section, uint64_t frameOffset, const DataFormat &format)
{
    if (format.plain())
        return section.data;
    if (!format.lzss())
        throw unreadable(frameOffset, format);
    try {
        return lzssDecompress(section.data, kMaxSectionContent);
    } catch (const LzssError &e) {
        throw std::runtime_error(sectionName(frameOffset) + ": " + e.what());
    }
}

StoredSection storedSection(const VbfBinarySection &section, uint64_t frameOffset, const DataFormat &format,
                            ByteView previousContent, const std::vector<uint8_t> &content)
{
    StoredSection stored;
    if (format.plain()) {
        stored.bytes = content;
        stored.crc16 = crc16Ccitt(content);
        return stored;
    }
    if (!format.lzss())
        throw unreadable(frameOffset, format);
    // Compressing again need not reproduce the bytes another compressor wrote, so unchanged
    // content keeps its stored stream, and its stored CRC-16 even if that matched nothing.
    if (ByteView(content) == previousContent) {
        stored.bytes = section.data;
        stored.crc16 = section.crc16;
        return stored;
    }
    stored.bytes = lzssCompress(content);
    // The stored CRC-16 belongs to the old content, so the convention has to be found with
    // previousContent, not with the new one. If it matched the old stored bytes, the new CRC-16 is
    // taken over the newly compressed bytes.
    const Crc16Basis basis = matchingBasis(section, crc16Ccitt(previousContent.data(), previousContent.size()))
                                 .value_or(Crc16Basis::Decompressed);
    stored.crc16 = crc16Ccitt(basis == Crc16Basis::Decompressed ? content : stored.bytes);
    return stored;
}

void applyContentCrcs(VbfFile &vbf, const DataFormat &format)
{
    // All CRCs are collected before the first is written: sectionContent can throw at a later
    // section, and writing at once would leave the file half updated.
    std::vector<uint16_t> crcs;
    uint64_t offset = vbf.asciiHeader.size();
    for (const auto &section : vbf.sections) {
        crcs.push_back(format.plain() ? crc16Ccitt(section->data)
                                      : crc16Ccitt(sectionContent(*section, offset, format)));
        offset += VbfFormat::kFrameOverhead + section->length;
    }
    for (size_t i = 0; i < crcs.size(); ++i)
        vbf.sections[i]->crc16 = crcs[i];
}

}  // namespace Theme
