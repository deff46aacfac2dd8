#pragma once
// The image section of a VBF file: binary section 1, taken out for reading and put back after an edit, in the file's
// data format (plain, or LZSS-compressed). Every program and workflow goes through these, so a file without that
// section, or with a section this version cannot read, fails the same way everywhere.

#include "ImageSection.h"
#include "SectionContent.h"

#include <cstdint>
#include <memory>
#include <vector>

class VbfFile;

namespace Theme {

// Position of the image section among the sections of a VBF file, counted from 0.
constexpr uint8_t kImageSectionIndex = 1;

// The image-section blob of a VBF file: the bytes of binary section 1 in place (no copy) when the file stores plain
// data, or what they decompress to. In place, the bytes stay valid while that section is neither replaced nor
// destroyed; decompressed, while this object or a holder of shared() lives.
class ImageSectionBytes {
public:
    // Takes section 1 of `vbf` in the data format its header names.
    // Throws std::runtime_error "Can't get image section" when the file has no section 1, and sectionContent's errors
    // ("section at 0x<offset> uses data format 0x21, which this version cannot read", a stream that does not decode).
    explicit ImageSectionBytes(const VbfFile &vbf);

    const std::vector<uint8_t> &data() const { return m_decompressed ? *m_decompressed : *m_inPlace; }
    // The decompressed bytes, for holders that must keep them; null when the bytes are in place.
    std::shared_ptr<const std::vector<uint8_t>> shared() const { return m_decompressed; }

private:
    const std::vector<uint8_t> *m_inPlace = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> m_decompressed;
};

// Binary section 1 of `vbf`, parsed. Throws ImageSectionBytes' errors and the parser's errors (std::runtime_error
// "Parse image section error. ...", std::invalid_argument / std::out_of_range of its number conversions).
ImageSection readImageSection(const VbfFile &vbf);

// Section 1 of `vbf` updated to the image-section blob `blob`, which the section held as `previous` before.
struct ImageSectionUpdate {
    StoredSection stored;  // what the frame takes: storedSection's form in the file's data format
    // The blob the records of the pictures refer to once the frame holds `stored`: null for plain data, whose stored
    // bytes are the blob; for a compressed file the blob itself, which no VBF file holds.
    std::shared_ptr<const std::vector<uint8_t>> content;
};

// The update of section 1 of `vbf` to `blob` (taken over). Throws "Can't get image section" and storedSection's
// errors.
ImageSectionUpdate updateImageSection(const VbfFile &vbf, const ImageSectionBytes &previous,
                                      std::vector<uint8_t> &&blob);

// Serialises `section` into binary section 1 of `vbf` in the file's data format (the header is brought up to date by
// the next save). Throws "Can't get image section" when the file has no section 1, ImageSectionBytes' errors and the
// serialiser's errors; `vbf` is unchanged after a failure.
void replaceImageSection(VbfFile &vbf, const ImageSection &section);

}  // namespace Theme
