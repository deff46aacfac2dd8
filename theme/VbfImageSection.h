#pragma once
// The image section of a VBF file: binary section 1, taken out for reading and put back after an edit. Every
// program and workflow goes through these, so a file without that section fails the same way everywhere.

#include "ImageSection.h"

#include <cstdint>
#include <vector>

class VbfFile;

namespace Theme {

// Position of the image section among the sections of a VBF file, counted from 0.
constexpr uint8_t kImageSectionIndex = 1;

// The raw bytes of binary section 1 of `vbf`, in place (no copy): valid while that section is neither replaced nor
// destroyed. Throws std::runtime_error "Can't get image section" when the file has no section 1.
const std::vector<uint8_t> &imageSectionData(const VbfFile &vbf);

// A copy of the raw bytes of binary section 1 of `vbf`. Throws like imageSectionData.
std::vector<uint8_t> imageSectionBytes(const VbfFile &vbf);

// Binary section 1 of `vbf`, parsed. Throws "Can't get image section" like imageSectionBytes and the parser's
// errors (std::runtime_error "Parse image section error. ...", std::invalid_argument / std::out_of_range of its
// number conversions).
ImageSection readImageSection(const VbfFile &vbf);

// Serialises `section` into binary section 1 of `vbf` (VbfFile::ReplaceSectionRaw; the header is brought up to date
// by the next save). Throws "Can't get image section" when the file has no section 1, and the serialiser's errors;
// `vbf` is unchanged after a failure.
void replaceImageSection(VbfFile &vbf, const ImageSection &section);

}  // namespace Theme
