/*
 * Puts records read from a CSV file in place of a table, keeping row by row the byte that the CSV
 * lacks and counting the rows where that was not possible.
 */
#include "ObjectsImport.h"

#include <algorithm>
#include <utility>

namespace Theme {

std::string ObjectsImport::note() const
{
    if (reservedReset == 0)
        return {};
    return "Reserved byte reset on " + std::to_string(reservedReset) + (reservedReset == 1 ? " object" : " objects");
}

ObjectsImport carryReservedBytes(const std::vector<ImageSection::HeaderRecord> &current,
                                 std::vector<ImageSection::HeaderRecord> imported)
{
    ObjectsImport result;
    const std::size_t common = std::min(current.size(), imported.size());
    for (std::size_t row = 0; row < common; ++row)
        imported[row].reserved = current[row].reserved;
    // The longer count less the shorter: 5 current rows and 3 imported give 2, and so do 3 and 5.
    // It has to be taken before `imported` is moved from.
    result.reservedReset = std::max(current.size(), imported.size()) - common;
    result.records = std::move(imported);
    return result;
}

ObjectsImport importObjects(const std::vector<ImageSection::HeaderRecord> &current, const std::filesystem::path &csv)
{
    return carryReservedBytes(current, ImageSection::HeaderFromCsv(csv));
}

}  // namespace Theme
