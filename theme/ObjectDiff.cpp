#include "ObjectDiff.h"

#include <algorithm>

namespace Theme {

namespace {

using Record = ImageSection::HeaderRecord;

struct Field {
    const char *name;
    uint32_t (*value)(const Record &);
};

// The record's fields in their order, under the names of the CSV columns.
const Field kFields[] = {
    {"Width", [](const Record &r) -> uint32_t { return r.width; }},
    {"Height", [](const Record &r) -> uint32_t { return r.height; }},
    {"X", [](const Record &r) -> uint32_t { return r.x; }},
    {"Y", [](const Record &r) -> uint32_t { return r.y; }},
    {"Type", [](const Record &r) -> uint32_t { return r.type; }},
    {"Z-index", [](const Record &r) -> uint32_t { return r.zIndex; }},
    {"Intensity", [](const Record &r) -> uint32_t { return r.intensity; }},
    {"R", [](const Record &r) -> uint32_t { return r.r; }},
    {"G", [](const Record &r) -> uint32_t { return r.g; }},
    {"B", [](const Record &r) -> uint32_t { return r.b; }},
    {"Palette", [](const Record &r) -> uint32_t { return r.palette; }},
    {"Reserved", [](const Record &r) -> uint32_t { return r.reserved; }},
};

void compareRow(int row, const Record &a, const Record &b, std::vector<ObjectFieldDiff> &changed)
{
    int column = 0;
    for (const Field &field : kFields) {
        const uint32_t valueA = field.value(a);
        const uint32_t valueB = field.value(b);
        if (valueA != valueB)
            changed.push_back({row, field.name, column, valueA, valueB});
        ++column;
    }
}

}  // namespace

int ObjectsDiff::changedRows() const
{
    int rows = 0;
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
    for (int row = common; row < diff.countB; ++row)
        diff.added.push_back(row);
    for (int row = common; row < diff.countA; ++row)
        diff.removed.push_back(row);
    return diff;
}

}  // namespace Theme
