// The folder workflows: export of all pictures (going on after a failure) and import of edited pictures.

#include "EifConverter.h"
#include "ExportPath.h"
#include "PictureExport.h"
#include "PictureFolderImport.h"
#include "TestFiles.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace ThemeTest;
using testsupport::errorOf;

namespace {

// Files the record under its own index, so in these tests the map key and record.index agree.
void addRecord(Theme::PictureMap &pictures, Theme::PictureRecord record)
{
    // The index is copied out first, so the key does not depend on a record that is being moved
    // from in the same call.
    const int index = record.index;
    pictures.emplace(index, std::move(record));
}

// The comparison is exact, so a file ending in ".PNG" would go down the BMP path of the two
// helpers below.
bool isPng(const std::filesystem::path &file) { return file.extension() == ".png"; }

// Decodes a saved file into pixels that can be compared with those of a record. It reads through
// the same picture type that saveImage writes from, so the helpers themselves bring in no gray
// conversion.
std::vector<uint8_t> rgbaOfFile(const std::filesystem::path &file)
{
    auto picture = EIF::EifConverter::makeEif(EIF::EIF_TYPE_SUPERCOLOR);
    if (isPng(file)) {
        picture->loadPng(file);
    } else {
        picture->loadBmp(file);
    }
    return picture->getRgbaData();
}

void saveImage(const std::filesystem::path &file, uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba)
{
    auto picture = EIF::EifConverter::makeEif(EIF::EIF_TYPE_SUPERCOLOR);
    picture->setRgbaData(width, height, rgba);
    // Folders that already exist are no error here, so several images can be saved into one
    // folder.
    std::filesystem::create_directories(file.parent_path());
    if (isPng(file)) {
        picture->savePng(file);
    } else {
        picture->saveBmp(file);
    }
}

// Keeps the order of the failures, so comparing the result with a list also checks the order in
// which they were reported.
std::vector<int> indicesOf(const std::vector<Theme::PictureFailure> &failures)
{
    std::vector<int> indices;
    for (const auto &failure : failures) {
        indices.push_back(failure.index);
    }
    return indices;
}

}  // namespace

// One unwritable name must not cost the user the other pictures: every failure is listed, the rest is written.
TEST(ExportAllPictures, GoesOnAfterFailuresAndListsThem)
{
    // With its extension the name has 304 characters, more than the 255 bytes that common file
    // systems allow for one name.
    const std::string tooLong(300, 'x');
    // The loop variable is a std::string rather than a const char pointer, because "clash" +
    // extension below needs one string operand.
    for (const std::string extension : {".bmp", ".png"}) {
        SCOPED_TRACE(extension);
        TempDir dir;
        // Neither "new" nor "out" exists yet, so the export has to create both levels.
        const std::filesystem::path folder = dir / "new" / "out";
        Theme::PictureMap pictures;
        addRecord(pictures, decodedRecord(0, "art/dial.eif", 3, 2, 1));  // its file belongs to picture 1
        addRecord(pictures, decodedRecord(1, "art/dial.bin", 4, 2, 2));  //
        addRecord(pictures, decodedRecord(2, "clash.eif", 2, 2, 3));     // a file named clash.<ext> ...
        // This only fails because picture 2 is written first: by then clash.bmp (or clash.png) is
        // a regular file, and no folder of that name can be made for picture 3.
        addRecord(pictures,
                  decodedRecord(3, "clash" + extension + "/in.eif", 2, 3, 4));  // ... where a folder is needed
        addRecord(pictures, decodedRecord(4, tooLong + ".eif", 3, 3, 5));       // name too long for the file system
        addRecord(pictures, decodedRecord(5, "icons/ok.eif", 5, 1, 6));
        Theme::PictureRecord undecoded = decodedRecord(6, "gone.eif", 1, 1, 7);
        // Without its decoded picture the record has nothing to write, which makes it a failure
        // and not a skipped picture.
        undecoded.replacement.reset();
        addRecord(pictures, std::move(undecoded));
        addRecord(pictures, decodedRecord(7, "last.eif", 1, 2, 8));

        std::vector<std::pair<int, int>> calls;
        const Theme::ExportSummary summary =
            Theme::exportAllPictures(pictures, folder, extension, [&calls](const Theme::ProgressReport &report) {
                calls.emplace_back(report.current, report.total);
            });

        // The three results add up to the eight records: 1, 2, 5 and 7 are written, 0 is skipped
        // because its file belongs to picture 1, and 3, 4 and 6 fail.
        EXPECT_EQ(summary.written, 4);
        EXPECT_EQ(summary.skipped, 1);
        EXPECT_EQ(indicesOf(summary.failures), (std::vector<int>{3, 4, 6}));
        for (const auto &failure : summary.failures) {
            SCOPED_TRACE(failure.index);
            EXPECT_EQ(failure.name, pictures.at(failure.index).name);
            // The expected path comes from exportRelativePath itself, so this checks that a
            // failure names the file of its own picture, not how names are formed.
            EXPECT_EQ(failure.file, folder / Theme::exportRelativePath(failure.name, failure.index, extension));
            EXPECT_FALSE(failure.message.empty());
        }
        EXPECT_EQ(summary.failures.back().message, "Picture 6 is not decoded");
        for (int written : {1, 2, 5, 7}) {
            const auto &record = pictures.at(written);
            // For picture 1 this also shows that the shared file art/dial holds its pixels and not
            // those of picture 0, which differ in size and seed.
            EXPECT_EQ(rgbaOfFile(folder / Theme::exportRelativePath(record.name, written, extension)),
                      record.replacement->getRgbaData())
                << written;
        }
        // One report is due per picture, skipped and failed ones included, counting from 0: (0,
        // 8), (1, 8) up to (7, 8).
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < 8; ++i) {
            expected.emplace_back(i, 8);
        }
        EXPECT_EQ(calls, expected);
    }
}

TEST(ExportAllPictures, CancelledExportKeepsTheFilesWrittenBeforeIt)
{
    TempDir dir;
    Theme::PictureMap pictures;
    for (int i = 0; i < 5; ++i) {
        addRecord(pictures, decodedRecord(i, "p" + std::to_string(i) + ".eif", 1, 1, uint8_t(i + 1)));
    }
    Theme::CancelFlag cancel;
    std::vector<std::string> reported;  // the picture each report named
    const Theme::ExportSummary summary =
        Theme::exportAllPictures(pictures, dir / "out", ".bmp", [&](const Theme::ProgressReport &report) {
            reported.emplace_back(report.name);
            // The report for a picture comes before its file is written. Cancelling at report 2
            // therefore leaves p0 and p1 on disk, while p2 is named in a report but has no file.
            if (report.current == 2) {
                cancel.cancel();
            }
            cancel.check();
        });
    // The cancellation does not escape as an exception: the summary is still returned and tells
    // how much was written.
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.written, 2);
    EXPECT_EQ(reported, (std::vector<std::string>{"p0.eif", "p1.eif", "p2.eif"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(std::filesystem::exists(dir / "out" / ("p" + std::to_string(i) + ".bmp")), i < 2) << i;
    }
}

TEST(ExportAllPictures, FolderThatCannotBeMadeFailsTheWhole)
{
    TempDir dir;
    // A regular file stands where a parent folder is needed, so "file/out" cannot be created.
    testsupport::writeText(dir / "file", "x");
    Theme::PictureMap pictures;
    addRecord(pictures, decodedRecord(0, "a.eif", 1, 1, 1));
    // Without the target folder no picture could be written, so this is thrown and not listed as a
    // failure of picture 0.
    EXPECT_THROW(Theme::exportAllPictures(pictures, dir / "file" / "out", ".bmp"), std::filesystem::filesystem_error);
}

// Eight pictures and a folder with one case for each: 0 has an identical file, 1 an edited one, 2
// both a BMP and a PNG, 3 and 4 share a file name, 5 has a file of the wrong size, 6 an
// undecodable one and 7 none. GoogleTest builds a new fixture for each test, so changes to the map
// or folder do not carry over.
class ReadPictureFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        addRecord(pictures, decodedRecord(0, "same.eif", 3, 2, 1));
        addRecord(pictures, decodedRecord(1, "edited.eif", 3, 2, 2));
        addRecord(pictures, decodedRecord(2, "both.eif", 3, 2, 3));
        // Were picture 3 compared with shared.bmp, the sizes 4 x 3 and 5 x 3 would clash and it
        // would turn up among the failures. The differing size thus reveals a wrong owner.
        addRecord(pictures, decodedRecord(3, "shared.eif", 4, 3, 4));  // other size than its file's owner
        addRecord(pictures, decodedRecord(4, "shared.bin", 5, 3, 5));
        addRecord(pictures, decodedRecord(5, "wrong.eif", 3, 2, 6));
        addRecord(pictures, decodedRecord(6, "broken.eif", 3, 2, 7));
        addRecord(pictures, decodedRecord(7, "missing.eif", 3, 2, 8));

        // Written from the record's own pixels, so the import finds no difference and counts the
        // picture as unchanged.
        saveImage(folder() / "same.bmp", 3, 2, pictures.at(0).replacement->getRgbaData());
        saveImage(folder() / "edited.bmp", 3, 2, rgbaPattern(3, 2, 20));
        // The two files for picture 2 use different seeds, 21 and 22, so the pixels tell which one
        // was taken.
        saveImage(folder() / "both.bmp", 3, 2, rgbaPattern(3, 2, 21));
        saveImage(folder() / "both.png", 3, 2, rgbaPattern(3, 2, 22));
        saveImage(folder() / "shared.bmp", 5, 3, rgbaPattern(5, 3, 23));
        saveImage(folder() / "wrong.bmp", 4, 2, rgbaPattern(4, 2, 24));
        testsupport::writeText(folder() / "broken.png", "not a picture");
    }

    std::filesystem::path folder() const { return m_dir.path(); }

    Theme::PictureMap pictures;

private:
    TempDir m_dir;
};

// The summary counts every picture once and nothing of the theme changes before the replacements are applied.
TEST_F(ReadPictureFolder, SummarisesReplacedUnchangedAndFailedFiles)
{
    // The address is kept to detect a swapped picture later, even one with equal pixels.
    const EIF::EifImageBase *before = pictures.at(1).replacement.get();
    int calls = 0;
    Theme::FolderImport import = Theme::readPictureFolder(pictures, folder(), [&](const Theme::ProgressReport &report) {
        // The counter serves as the expected position and as the number of calls, so a report that
        // is missing, repeated or out of order shows up.
        EXPECT_EQ(report.current, calls++);
        EXPECT_EQ(report.total, 8);
        EXPECT_EQ(report.name, pictures.at(report.current).name);  // the keys are 0 ... 7
    });
    EXPECT_EQ(calls, 8);

    // The seeds identify the source file: 22 means that the PNG won over the BMP for picture 2,
    // and 23 that shared.bmp went to picture 4.
    const struct {
        int index;
        std::string file;
        uint32_t seed;
    } replaced[] = {{1, "edited.bmp", 20}, {2, "both.png", 22}, {4, "shared.bmp", 23}};
    // This has to be an ASSERT, since the loop indexes import.replacements by the length of the
    // table.
    ASSERT_EQ(import.replacements.size(), std::size(replaced));
    for (size_t i = 0; i < std::size(replaced); ++i) {
        SCOPED_TRACE(replaced[i].file);
        const Theme::PictureReplacement &replacement = import.replacements[i];
        const Theme::PictureRecord &record = pictures.at(replaced[i].index);
        EXPECT_EQ(replacement.index, replaced[i].index);
        EXPECT_EQ(replacement.file, folder() / replaced[i].file);
        ASSERT_TRUE(replacement.eif);
        EXPECT_EQ(replacement.eif->getRgbaData(), rgbaPattern(record.width, record.height, replaced[i].seed));
    }
    // With the three replacements, the one unchanged picture, the two without a file and the two
    // failures make up the eight pictures.
    EXPECT_EQ(import.unchanged, 1);
    EXPECT_EQ(import.withoutFile, 2) << "picture 3 is not compared with picture 4's file; picture 7 has none";
    EXPECT_EQ(indicesOf(import.failures), (std::vector<int>{5, 6}));
    EXPECT_EQ(import.failures[0].file, folder() / "wrong.bmp");
    EXPECT_EQ(import.failures[0].message, "Replaced picture size mismatch (Picture: 3 x 2, file: 4 x 2)");
    EXPECT_EQ(import.failures[0].name, "wrong.eif");
    EXPECT_EQ(import.failures[1].file, folder() / "broken.png");
    EXPECT_FALSE(import.failures[1].message.empty());

    EXPECT_EQ(pictures.at(1).replacement.get(), before);
    for (const auto &entry : pictures) {
        EXPECT_FALSE(entry.second.replaced) << entry.first;
    }

    EXPECT_EQ(Theme::applyPictureReplacements(pictures, import.replacements), 3);
    for (const auto &entry : pictures) {
        const bool isReplaced = entry.first == 1 || entry.first == 2 || entry.first == 4;
        EXPECT_EQ(entry.second.replaced, isReplaced) << entry.first;
    }
    EXPECT_EQ(pictures.at(2).replacement->getRgbaData(), rgbaPattern(3, 2, 22));
    // Picture 3 still has its original 4 x 3 pixels of seed 4, untouched by the file that went to
    // picture 4.
    EXPECT_EQ(pictures.at(3).replacement->getRgbaData(), rgbaPattern(4, 3, 4));
}

// What a file loses in its picture's type stays with that file's replacement, as a single replace says it, and the
// summary lines name each file with its notes.
TEST(ReadPictureFolderNotes, KeepEachFilesConversionNotes)
{
    TempDir dir;
    Theme::PictureMap pictures;
    for (int index : {0, 1, 2}) {
        Theme::PictureRecord record = decodedRecord(index, "gray" + std::to_string(index) + ".eif", 2, 2, 1);
        record.type = EIF::EIF_TYPE_MONOCHROME;
        // The records start out white, so each of the three files differs from its picture and
        // becomes a replacement instead of counting as unchanged.
        auto white = EIF::EifConverter::makeEif(EIF::EIF_TYPE_MONOCHROME);
        white->setRgbaData(2, 2, std::vector<uint8_t>(2 * 2 * 4, 255));
        record.replacement = std::move(white);
        addRecord(pictures, std::move(record));
    }
    // Repeats one RGBA pixel four times, giving the 16 bytes of a 2 x 2 image.
    const auto filled = [](std::vector<uint8_t> pixel) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 4; ++i)
            rgba.insert(rgba.end(), pixel.begin(), pixel.end());
        return rgba;
    };
    saveImage(dir / "gray0.bmp", 2, 2, filled({255, 0, 0, 255}));   // a red square
    saveImage(dir / "gray1.png", 2, 2, filled({255, 0, 0, 128}));   // and see-through
    saveImage(dir / "gray2.bmp", 2, 2, filled({90, 90, 90, 255}));  // gray stays gray

    const Theme::FolderImport import = Theme::readPictureFolder(pictures, dir.path());
    ASSERT_EQ(import.replacements.size(), 3u);
    EXPECT_EQ(import.replacements[0].notes, std::vector<std::string>{"Converted to 8-bit gray"});
    EXPECT_EQ(import.replacements[1].notes,
              (std::vector<std::string>{"Converted to 8-bit gray", "Transparency flattened"}));
    EXPECT_TRUE(import.replacements[2].notes.empty());
    // Three replacements give only two lines: gray2 has no notes and is left out. Several notes of
    // one file are joined by "; ".
    EXPECT_EQ(
        Theme::replacementNoteLines(import),
        (std::vector<std::string>{(dir / "gray0.bmp").string() + ": Converted to 8-bit gray",
                                  (dir / "gray1.png").string() + ": Converted to 8-bit gray; Transparency flattened"}));
}

TEST_F(ReadPictureFolder, RefusesWhatDoesNotApply)
{
    // A path that does not exist and one that names a regular file are refused with the same
    // message.
    EXPECT_EQ(errorOf([&] { Theme::readPictureFolder(pictures, folder() / "none"); }),
              "Folder '" + (folder() / "none").string() + "' not found");
    EXPECT_EQ(errorOf([&] { Theme::readPictureFolder(pictures, folder() / "same.bmp"); }),
              "Folder '" + (folder() / "same.bmp").string() + "' not found");

    Theme::FolderImport import = Theme::readPictureFolder(pictures, folder());
    Theme::PictureMap other;
    // Picture 1 would fit, but the import also holds replacements for 2 and 4, which this map
    // lacks. The error names 2, the first that does not fit, and picture 1 must stay as it was.
    addRecord(other, decodedRecord(1, "edited.eif", 3, 2, 2));
    EXPECT_EQ(errorOf([&] { Theme::applyPictureReplacements(other, import.replacements); }),
              "Replacement for picture 2 does not apply");
    EXPECT_FALSE(other.at(1).replaced) << "nothing applied when one replacement does not fit";

    // The list refused above is applied here, so the refusal must have left its pictures in place
    // as well.
    Theme::applyPictureReplacements(pictures, import.replacements);
    const EIF::EifImageBase *applied = pictures.at(1).replacement.get();
    // Applying the same list a second time is refused at its first entry, and the picture applied
    // before stays in the record.
    EXPECT_EQ(errorOf([&] { Theme::applyPictureReplacements(pictures, import.replacements); }),
              "Replacement for picture 1 does not apply");
    EXPECT_EQ(pictures.at(1).replacement.get(), applied);
}
