// The objects import carries the hidden Reserved byte over by row, and says how many rows had no partner.

#include <gtest/gtest.h>

#include "ObjectsImport.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace {

using Records = std::vector<ImageSection::HeaderRecord>;

// Records whose x tells them apart and whose Reserved bytes are `reserved`.
Records records(const std::vector<uint8_t> &reserved)
{
    // Value-initialised here and again by `{}` below, so fields other than `x` and `reserved` are
    // the same in each record.
    Records result(reserved.size());
    for (size_t i = 0; i < reserved.size(); ++i) {
        result[i] = {};
        result[i].x = uint32_t(100 + i);
        result[i].reserved = reserved[i];
    }
    return result;
}

TEST(ObjectsImport, ReservedBytesFollowTheRows)
{
    // `reset` counts the rows without a partner on the other side, whichever side is longer: 2
    // rows against 4 gives 2, and 3 against 2 gives 1. With no such rows the note is empty.
    const struct {
        const char *what;
        std::vector<uint8_t> current;
        size_t imported;
        std::vector<uint8_t> expected;
        size_t reset;
        std::string note;
    } cases[] = {
        {"same length: every byte carried", {7, 0, 255}, 3, {7, 0, 255}, 0, ""},
        {"longer: new rows get 0", {7, 9}, 4, {7, 9, 0, 0}, 2, "Reserved byte reset on 2 objects"},
        {"shorter: the dropped row's byte is lost", {7, 9, 3}, 2, {7, 9}, 1, "Reserved byte reset on 1 object"},
        {"into an empty table", {}, 2, {0, 0}, 2, "Reserved byte reset on 2 objects"},
        {"an empty file", {4}, 0, {}, 1, "Reserved byte reset on 1 object"},
    };
    for (const auto &c : cases) {
        // The CSV reader gives 0, whatever the table held.
        const Theme::ObjectsImport import =
            Theme::carryReservedBytes(records(c.current), records(std::vector<uint8_t>(c.imported, 0)));
        // Fatal on a mismatch, because the loop below indexes `import.records` up to `c.imported`.
        ASSERT_EQ(import.records.size(), c.imported) << c.what;
        for (size_t i = 0; i < c.imported; ++i) {
            EXPECT_EQ(import.records[i].reserved, c.expected[i]) << c.what << ", row " << i;
            EXPECT_EQ(import.records[i].x, 100 + i) << c.what << ": the file's own fields stay";
        }
        EXPECT_EQ(import.reservedReset, c.reset) << c.what;
        EXPECT_EQ(import.note(), c.note) << c.what;
    }
}

TEST(ObjectsImport, ReadsTheFileAndKeepsItsErrors)
{
    testsupport::TempDir dir;
    const Records current = records({5, 6});
    const auto csv = dir.path() / "objects.csv";
    ImageSection::HeaderToCsv(current, csv);
    const Theme::ObjectsImport import = Theme::importObjects(current, csv);
    ASSERT_EQ(import.records.size(), 2u);
    // The CSV reader gives 0 for this byte, so a 6 can only have come from row 1 of `current`.
    EXPECT_EQ(import.records[1].reserved, 6);
    EXPECT_EQ(import.reservedReset, 0u);

    // Overwrites the export with a file that has just two of the columns, which must make the
    // import throw.
    testsupport::writeText(csv, "Width,Height\n1,2\n");
    try {
        Theme::importObjects(current, csv);
        FAIL() << "a file without every column was read";
    } catch (const std::runtime_error &e) {
        // `rfind` with position 0 can match only at the start, so this is a prefix test and the
        // rest of the message stays free.
        EXPECT_EQ(std::string(e.what()).rfind("Import CSV error. ", 0), 0u) << e.what();
    }
}

}  // namespace
