#pragma once
// Comparison of two objects tables (the image section's header records), row by row and field by field.

#include "ImageSection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Theme {

// One field of one row that differs.
struct ObjectFieldDiff {
    int row = 0;        // counted from 0 (the Objects table and the text output count from 1)
    std::string field;  // the CSV column name ("Width", ..., "Palette"), or "Reserved" for the byte no column shows
    int column = 0;     // the position of that CSV column, from 0 ("Width") to 10 ("Palette"); 11 for "Reserved"
    uint32_t a = 0;     // the value in the first table
    uint32_t b = 0;     // the value in the second table
};

struct ObjectsDiff {
    int countA = 0;
    int countB = 0;
    std::vector<ObjectFieldDiff> changed;  // by row, then in the order of the record's fields
    std::vector<int> added;                // rows only the second table has
    std::vector<int> removed;              // rows only the first table has

    // Number of distinct rows in `changed`.
    int changedRows() const;
    bool same() const { return changed.empty() && added.empty() && removed.empty(); }
};

// Compares `a` and `b` row by row: row n of one with row n of the other, every field of the record (the eleven
// CSV columns and the reserved byte, which the table does not show but the cluster receives); rows past the
// shorter table are added or removed. Never throws except std::bad_alloc.
ObjectsDiff compareObjects(const std::vector<ImageSection::HeaderRecord> &a,
                           const std::vector<ImageSection::HeaderRecord> &b);

}  // namespace Theme
