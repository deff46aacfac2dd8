/*
 * Exercises the header CSV of an ImageSection on its own: writing records, reading them back from
 * a file or from memory, and the exact text of the errors. The writer has one strict form, whereas
 * the reader finds columns by name and accepts some variation in layout. File and memory input are
 * run on the same texts and must agree, in results as well as in messages. The last tests cover
 * the file system side, where a failed write must keep the old file and a read must refuse
 * anything that is not a regular file.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include "LimitedChild.h"

namespace {

// The eleven column names in the order they are written, 54 bytes with the line break.
const std::string kHeaderLine = "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n";

// The twelfth number of a record, 0x77 in the first one, has no column and must not show up in the
// file.
TEST(ImageSectionHeaderCsv, WritesNumbersInColumnOrder)
{
    TempDir dir;
    ImageSection::HeaderToCsv(
        {{4294967295u, 2, 3, 4, 200, 6, 7, 8, 9, 10, 255, 0x77}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, dir / "h.csv");
    EXPECT_EQ(readText(dir / "h.csv"), kHeaderLine + "4294967295,2,3,4,200,6,7,8,9,10,255\n0,0,0,0,0,0,0,0,0,0,0\n");

    // Writing no records replaces the earlier rows with the column names alone. Reading that back
    // gives an empty list, not an error.
    ImageSection::HeaderToCsv({}, dir / "h.csv");
    EXPECT_EQ(readText(dir / "h.csv"), kHeaderLine);
    EXPECT_TRUE(ImageSection::HeaderFromCsv(dir / "h.csv").empty());
}

TEST(ImageSectionHeaderCsv, ReadsBackWhatItWroteExceptReserved)
{
    TempDir dir;
    // The 0xAA sits in the reserved field, which is not written and so comes back as 0. The 70000
    // does not fit into 16 bits and would show a column X that had become too narrow.
    const std::vector<ImageSection::HeaderRecord> records = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xAA},
                                                             {4294967295u, 0, 70000, 9, 255, 0, 1, 2, 3, 4, 5, 0}};
    ImageSection::HeaderToCsv(records, dir / "h.csv");
    const auto read = ImageSection::HeaderFromCsv(dir / "h.csv");
    ASSERT_EQ(read.size(), 2u);
    ImageSection::HeaderRecord first = records[0];
    first.reserved = 0;
    EXPECT_TRUE(sameRecord(read[0], first));
    EXPECT_TRUE(sameRecord(read[1], records[1]));
}

struct CsvForm {
    const char *form;
    std::string text;
};

// Columns are matched by name, so their order is free, and a column with another name is passed
// over without its text being read as a number: "abc" under Note does no harm. Spaces and tabs
// around names and numbers are dropped.
TEST(ImageSectionHeaderCsv, AcceptsLooserForms)
{
    const ImageSection::HeaderRecord expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    const std::vector<CsvForm> forms = {
        {"plain", kHeaderLine + "1,2,3,4,5,6,7,8,9,10,11\n"},
        {"no final line break", kHeaderLine + "1,2,3,4,5,6,7,8,9,10,11"},
        {"CR LF", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\r\n1,2,3,4,5,6,7,8,9,10,11\r\n"},
        {"other column order", "Palette,Width,Height,X,Y,Type,Z-index,Intensity,R,G,B\n11,1,2,3,4,5,6,7,8,9,10\n"},
        {"extra column", "Width,Height,X,Y,Note,Type,Z-index,Intensity,R,G,B,Palette\n1,2,3,4,abc,5,6,7,8,9,10,11\n"},
        {"blanks and tabs",
         " Width ,\tHeight,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n 1 ,\t2\t,3,4,5,6,7,8,9,10,11\n"},
    };
    TempDir dir;
    for (const CsvForm &form : forms) {
        writeText(dir / "h.csv", form.text);
        const auto read = ImageSection::HeaderFromCsv(dir / "h.csv");
        ASSERT_EQ(read.size(), 1u) << form.form;
        EXPECT_TRUE(sameRecord(read[0], expected)) << form.form;
        const auto inMemory = ImageSection::HeaderFromCsvText(form.text.data(), form.text.size(), "h.csv");
        ASSERT_EQ(inMemory.size(), 1u) << form.form;
        EXPECT_TRUE(sameRecord(inMemory[0], expected)) << form.form;
    }

    // An empty field reads as 0. The commas are still there, the last one included, so the row has
    // its eleven columns and is not too short.
    writeText(dir / "h.csv", kHeaderLine + "1,,3,4,5,6,7,8,9,10,\n");
    const auto read = ImageSection::HeaderFromCsv(dir / "h.csv");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].height, 0u);
    EXPECT_EQ(read[0].palette, 0);
}

// The message leaves out the prefix "Import CSV error. ", which the loop adds to every case.
struct CsvError {
    const char *fault;
    std::string text;
    std::string message;  // "%f" stands for the file name
};

TEST(ImageSectionHeaderCsv, ReportsReaderErrorsWithFileAndLine)
{
    const std::string row = "1,2,3,4,5,6,7,8,9,10,11\n";
    const std::vector<CsvError> cases = {
        {"empty file", "", "Header missing in file \"%f\"."},
        {"missing column", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B\n",
         "Missing column \"Palette\" in header of file \"%f\"."},
        {"duplicated column", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette,X\n",
         "Duplicated column \"X\" in header of file \"%f\"."},
        {"too few", kHeaderLine + row + "1,2,3\n", "Too few columns in line 3 in file \"%f\"."},
        {"empty line", kHeaderLine + "\n" + row, "Too few columns in line 2 in file \"%f\"."},
        {"too many", kHeaderLine + "1,2,3,4,5,6,7,8,9,10,11,12\n", "Too many columns in line 2 in file \"%f\"."},
        {"sign", kHeaderLine + "1,2,3,4,5,6,7,-8,9,10,11\n",
         "The integer \"-8\" contains an invalid digit in column \"R\" in file \"%f\" in line \"2\"."},
        {"plus", kHeaderLine + "+1,2,3,4,5,6,7,8,9,10,11\n",
         "The integer \"+1\" contains an invalid digit in column \"Width\" in file \"%f\" in line \"2\"."},
        {"decimal point", kHeaderLine + "1,2.5,3,4,5,6,7,8,9,10,11\n",
         "The integer \"2.5\" contains an invalid digit in column \"Height\" in file \"%f\" in line \"2\"."},
        {"inner blank", kHeaderLine + "1,2,3,4 4,5,6,7,8,9,10,11\n",
         "The integer \"4 4\" contains an invalid digit in column \"Y\" in file \"%f\" in line \"2\"."},
        {"quote", kHeaderLine + "1,2,3,4,5,6,7,8,9,10,\"11\"\n",
         "The integer \"\"11\"\" contains an invalid digit in column \"Palette\" in file \"%f\" in line \"2\"."},
        {"8-bit overflow", kHeaderLine + "1,2,3,4,256,6,7,8,9,10,11\n",
         "The integer \"256\" overflows in column \"Type\" in file \"%f\" in line \"2\"."},
        {"32-bit overflow", kHeaderLine + row + "4294967296,2,3,4,5,6,7,8,9,10,11\n",
         "The integer \"4294967296\" overflows in column \"Width\" in file \"%f\" in line \"3\"."},
        {"line too long", kHeaderLine + row + std::string(1 << 24, '1') + "\n",
         "Line number 3 in file \"%f\" exceeds the maximum length of 2^24-1."},
    };
    TempDir dir;
    const std::string file = (dir / "h.csv").string();
    for (const CsvError &c : cases) {
        writeText(file, c.text);
        std::string expected = "Import CSV error. " + c.message;
        // Every message needs its "%f": without one, find returns npos and replace throws
        // std::out_of_range.
        expected.replace(expected.find("%f"), 2, file);
        EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::HeaderFromCsv(file); }), expected) << c.fault;
        // Text in memory reads exactly like the file.
        EXPECT_EQ(
            errorOf<std::runtime_error>([&] { ImageSection::HeaderFromCsvText(c.text.data(), c.text.size(), file); }),
            expected)
            << c.fault;
    }
}

TEST(ImageSectionHeaderCsv, ReportsFilesThatCannotBeOpenedCreatedOrWritten)
{
    TempDir dir;
    const std::string missing = (dir / "missing.csv").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::HeaderFromCsv(missing); }),
              "Import CSV error. Can not open file \"" + missing + "\" because \"No such file or directory\".");

    const std::string noFolder = (dir / "no-folder" / "h.csv").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::HeaderToCsv({}, noFolder); }),
              "Export CSV error. file " + noFolder + " can't be created: No such file or directory");
    // On Linux /dev/full can be opened, but each write to it fails. Even an empty list writes the
    // column names, so there is something to fail on.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::HeaderToCsv({}, "/dev/full"); }),
                  "Export CSV error. file /dev/full can't be written: No space left on device");
    }
}

// The CSV replaces an existing file as a whole: a write that fails half-way (file size limit) leaves the old
// file and no temporary file beside it.
TEST(ImageSectionHeaderCsv, FailedWriteLeavesTheOldFile)
{
    TempDir dir;
    writeText(dir / "h.csv", "old");
    // Each row takes 36 bytes, so the file would need 54 + 100 * 36 = 3654 bytes. The limit of 100
    // falls inside the second row.
    const std::vector<ImageSection::HeaderRecord> records(100, {4294967295u, 2, 3, 4, 200, 6, 7, 8, 9, 10, 255, 0});
    const std::string expected =
        "Export CSV error. file " + (dir / "h.csv").string() + " can't be written: File too large";
    EXPECT_EQ(
        testsupport::runInLimitedChild(
            testsupport::ChildLimits::fileSizeOf(100),
            [&] { return errorOf<std::runtime_error>([&] { ImageSection::HeaderToCsv(records, dir / "h.csv"); }); }),
        expected);
    EXPECT_EQ(readText(dir / "h.csv"), "old");
    // A temporary file left behind would show up here as a second name.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"h.csv"});
}

// Only a regular file is read as CSV, links followed; a pipe must not block, and a device or a /proc file, which
// has no size on record, is refused as well.
TEST(ImageSectionHeaderCsv, ReadsOnlyRegularFiles)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.csv");
    std::vector<std::string> refused = {(dir / "fifo").string(), (dir / "zero.csv").string()};
    // These paths depend on the system, so each is tested only where it exists. The two devices
    // never reach an end of file, so reading them whole would not finish.
    for (const char *system : {"/dev/zero", "/dev/urandom", "/proc/self/status"}) {
        if (std::filesystem::exists(system))
            refused.push_back(system);
    }
    // Opening a pipe for reading waits for a writer, and none comes here. The watchdog lives until
    // the test ends and so spans the whole loop.
    const testsupport::Watchdog watchdog(30);
    for (const std::string &path : refused) {
        EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::HeaderFromCsv(path); }),
                  "Import CSV error. " + path + " is not a regular file");
    }
    // A folder is turned down with the message for files that cannot be opened, not with the one
    // for irregular files.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection::HeaderFromCsv(dir.path()); }),
              "Import CSV error. Can not open file \"" + dir.path().string() + "\" because \"Is a directory\".");
}

}  // namespace
