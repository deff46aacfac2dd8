#pragma once
// Which objects the Screen tab outlines, numbers, hits with a click and lists at a point: one type or every type, and
// a range of Z-indexes. The drawing itself always shows every object, as the cluster shows them.

#include <cstdint>
#include <optional>

#include "ImageSection.h"

namespace clusteredit {

struct ObjectFilter {
    std::optional<uint8_t> type;  // none: every type
    uint8_t minZ = 0;
    uint8_t maxZ = 255;

    // Whether `record` is of the type and within the Z-index range (both ends included).
    bool admits(const ImageSection::HeaderRecord &record) const;
    // Whether every object is admitted.
    bool admitsAll() const { return !type && minZ == 0 && maxZ == 255; }

    bool operator==(const ObjectFilter &other) const;
    bool operator!=(const ObjectFilter &other) const { return !(*this == other); }
};

}  // namespace clusteredit
