/*
 * Lets a test spell out a section byte by byte and compare sections in full. The appending calls
 * of BlobBuilder return the builder, so the order of a chain is the order of the bytes. Counts are
 * not checked against what follows them, which is what makes malformed blobs possible. The
 * comparisons build on each other: sameSection checks the sizes, then calls sameRecord and
 * sameItem.
 */
#pragma once
// Small helpers for the image-section tests: the shared scratch folder and file access, and a
// builder for hand-assembled blobs (independent of the library's writer).

#include "ImageSection.h"
#include "SectionFormat.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using testsupport::bytesFromText;
using testsupport::errorOf;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

class BlobBuilder {
public:
    // Lowest byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
    BlobBuilder &u32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_blob.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    BlobBuilder &u8(uint8_t value)
    {
        m_blob.push_back(value);
        return *this;
    }
    // Appends the string's full length without a terminator, so zero bytes inside a std::string
    // are kept and can serve as padding.
    BlobBuilder &bytes(const std::string &text)
    {
        m_blob.insert(m_blob.end(), text.begin(), text.end());
        return *this;
    }
    // A name field of `fieldSize` bytes: the text, then zero bytes up to the field's end.
    BlobBuilder &name(const std::string &text, size_t fieldSize)
    {
        // A text that exactly fills the field is allowed and leaves no NUL, a case the parser has
        // to cope with.
        if (text.size() > fieldSize)
            throw std::logic_error("name longer than its field");
        bytes(text);
        m_blob.insert(m_blob.end(), fieldSize - text.size(), 0);
        return *this;
    }
    // A record is 24 bytes, 16 for the four numbers and 8 for `eightBits`. The length of
    // `eightBits` is not checked, and a wrong one shifts everything behind it.
    BlobBuilder &record(uint32_t w, uint32_t h, uint32_t x, uint32_t y, const std::vector<uint8_t> &eightBits)
    {
        u32(w).u32(h).u32(x).u32(y);
        m_blob.insert(m_blob.end(), eightBits.begin(), eightBits.end());
        return *this;
    }
    BlobBuilder &imageDescriptor(uint32_t width, uint32_t height, uint8_t type, const std::string &itemName)
    {
        return u32(width).u32(height).u8(type).name(itemName, SectionFormat::kImageNameField);
    }
    BlobBuilder &fontDescriptor(const std::string &itemName) { return name(itemName, SectionFormat::kFontNameField); }

    size_t size() const { return m_blob.size(); }
    // Refers to the builder's own vector. After a chain on a temporary builder, use it within the
    // same expression or copy it.
    const std::vector<uint8_t> &blob() const { return m_blob; }

private:
    std::vector<uint8_t> m_blob;
};

// Comparing raw bytes covers every field, the reserved one too, but relies on the struct having no
// padding.
inline bool sameRecord(const ImageSection::HeaderRecord &a, const ImageSection::HeaderRecord &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameItem(const ImageSection::Item &a, const ImageSection::Item &b)
{
    return a.kind == b.kind && a.width == b.width && a.height == b.height && a.type == b.type && a.data == b.data;
}

inline bool sameSection(const ImageSection &a, const ImageSection &b)
{
    // The sizes must be compared first: the loops below index `b` by the length of `a`.
    if (a.unknownInt != b.unknownInt || a.header.size() != b.header.size() ||
        a.imageSections.size() != b.imageSections.size() || a.ttfSections.size() != b.ttfSections.size())
        return false;
    for (size_t i = 0; i < a.header.size(); ++i)
        if (!sameRecord(a.header[i], b.header[i]))
            return false;
    for (size_t i = 0; i < a.imageSections.size(); ++i)
        if (!sameItem(a.imageSections[i], b.imageSections[i]))
            return false;
    for (size_t i = 0; i < a.ttfSections.size(); ++i)
        if (!sameItem(a.ttfSections[i], b.ttfSections[i]))
            return false;
    return true;
}
