#pragma once
// Comparison of the binary sections of two VBF files, other than the image section.

#include <cstdint>
#include <optional>
#include <vector>

class VbfFile;

namespace Theme {

enum class SectionStatus { Added, Removed, Changed };

// One section that differs, matched by its load address.
struct SectionDiff {
    uint32_t address = 0;
    SectionStatus status = SectionStatus::Changed;
    std::optional<uint32_t> lengthA;  // data length in the first file; nothing for an added section
    std::optional<uint32_t> lengthB;  // data length in the second file; nothing for a removed section
    std::optional<uint16_t> crcA;     // the CRC-16 stored in the first file's frame; nothing when added
    std::optional<uint16_t> crcB;     // the same for the second file; nothing when removed
};

// Compares the sections of `a` and `b` except the image section (position 1 of each file), which is compared by
// its content. Sections are matched by address; where one file has several sections at one address, the n-th of
// one file meets the n-th of the other. A matched pair differs when its length, its data or its stored CRC-16
// differs; a section that only one file has is removed or added. Result in ascending address order (file order
// among sections of one address). Never throws except std::bad_alloc.
std::vector<SectionDiff> compareSections(const VbfFile &a, const VbfFile &b);

}  // namespace Theme
