/*
 * Walks two record tables in step, collecting the differing fields in row order, and then lists
 * the surplus rows of the longer table as added or removed.
 */
#include "ObjectDiff.h"

#include "ObjectFields.h"

#include <algorithm>

namespace Theme {

namespace {

using Record = ImageSection::HeaderRecord;

void compareRow(int row, const Record &a, const Record &b, std::vector<ObjectFieldDiff> &changed)
{
    for (int field = 0; field < kObjectFieldCount; ++field) {
        const uint32_t valueA = objectFieldValue(a, field);
        const uint32_t valueB = objectFieldValue(b, field);
        if (valueA != valueB)
            changed.push_back({row, objectFieldName(field), field, valueA, valueB});
    }
}

}  // namespace

int ObjectsDiff::changedRows() const
{
    int rows = 0;
    // Entries of one row stand next to each other because compareObjects adds them row by row, so
    // rows 2, 2, 5 count as 2. In a list out of row order a row could be counted twice.
    for (size_t i = 0; i < changed.size(); ++i)
        if (i == 0 || changed[i].row != changed[i - 1].row)
            ++rows;
    return rows;
}

ObjectsDiff compareObjects(const std::vector<Record> &a, const std::vector<Record> &b)
{
    ObjectsDiff diff;
    diff.countA = static_cast<int>(a.size());
    diff.countB = static_cast<int>(b.size());
    const int common = std::min(diff.countA, diff.countB);
    for (int row = 0; row < common; ++row)
        compareRow(row, a[static_cast<size_t>(row)], b[static_cast<size_t>(row)], diff.changed);
    // At most one of these two loops runs: with 3 rows against 5, common is 3 and rows 3 and 4 are
    // added.
    for (int row = common; row < diff.countB; ++row)
        diff.added.push_back(row);
    for (int row = common; row < diff.countA; ++row)
        diff.removed.push_back(row);
    return diff;
}

}  // namespace Theme
