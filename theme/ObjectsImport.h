#pragma once
// Import of the objects table from a CSV file, as both programs do it: the file holds every field but the record's
// hidden last byte (`reserved`), which the import carries over from the table it replaces.

#include "ImageSection.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Theme {

// The records an objects import gives, and how many of them could not keep a hidden Reserved byte.
struct ObjectsImport {
    std::vector<ImageSection::HeaderRecord> records;
    // The rows beyond the shorter of the two tables: imported rows past the end of the old table (their Reserved
    // byte is 0) and old rows past the end of the import (their Reserved byte is gone). 0 when the counts agree.
    std::size_t reservedReset = 0;

    // "Reserved byte reset on N objects" ("1 object"), or empty when reservedReset is 0.
    std::string note() const;
};

// `imported` (as the CSV reader gives them, `reserved` 0) put in place of `current`: the record at each row that
// `current` has takes that row's `reserved` byte, so that exporting a table and importing the file unchanged gives
// back the same bytes; rows past the end of `current` keep 0. Never throws but for std::bad_alloc.
ObjectsImport carryReservedBytes(const std::vector<ImageSection::HeaderRecord> &current,
                                 std::vector<ImageSection::HeaderRecord> imported);

// Reads `csv` with ImageSection::HeaderFromCsv and carries the Reserved bytes of `current` over
// (carryReservedBytes). Throws HeaderFromCsv's errors ("Import CSV error. ...").
ObjectsImport importObjects(const std::vector<ImageSection::HeaderRecord> &current, const std::filesystem::path &csv);

}  // namespace Theme
