// Hostile pictures and folders in the theme core: bounded decoding, replacements measured before they are decoded,
// picture files that never end or hold more than their header allows, descriptors checked against their pictures,
// exports that never write through a symbolic link nor into a pipe, folder imports that read only regular files
// inside the folder.

#include "BmpCodec.h"
#include "DescriptorCheck.h"
#include "EifConverter.h"
#include "ExportPath.h"
#include "HugePictures.h"
#include "LimitedChild.h"
#include "PictureExport.h"
#include "PictureFolderImport.h"
#include "ThemeReplace.h"
#include "ThemeTestSupport.h"
#include "ThemeUnpack.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using namespace ThemeTest;
using testsupport::errorOf;
using testsupport::zeroPictureArchive;
using testsupport::zipOfZeros;

namespace {

const char *const kHugeName = "gauges/zeros.eif";

// 260 KB that declare a 65535 x 4096 picture of zeros (256 MiB of EIF data, 1 GiB of RGBA once decoded).
const std::vector<uint8_t> &hugeArchive()
{
    static const std::vector<uint8_t> archive = zeroPictureArchive(kHugeName, 4, 65535, 4096);
    return archive;
}

// A valid 16384 x 16384 PNG of about 260 KB (1 GiB of RGBA once decoded).
const std::filesystem::path &hugePng()
{
    static const TempDir dir;
    static const std::filesystem::path file = writeFile(dir / "huge.png", testsupport::blackPng(16384, 16384));
    return file;
}

std::string decodeError(const std::vector<uint8_t> &archive, int index, std::string *name = nullptr)
{
    try {
        Theme::decodePicture(archive, index);
    } catch (const Theme::PictureError &e) {
        EXPECT_EQ(e.index, index);
        if (name) {
            *name = e.name;
        }
        return e.what();
    }
    return "decoded";
}

}  // namespace

// Every archive is refused by its header, before more than 16 bytes of its member are inflated; the error names the
// picture by index and member name, and its text carries no "Picture <index>" prefix (callers add that).
TEST(HostileTheme, DecodeRefusesPicturesByTheirHeader)
{
    std::vector<uint8_t> badSignature = testsupport::eifHeaderBytes(4, 65535, 4096);
    badSignature[1] = 'X';
    const struct {
        const char *what;
        std::vector<uint8_t> archive;
        std::string message;
    } cases[] = {
        {"65535 x 4096 of zeros", hugeArchive(), "65535 x 4096 is larger than the 32-megapixel limit"},
        {"one column above the limit, type 14", zipOfZeros(kHugeName, testsupport::eifHeaderBytes(14, 8193, 4096), 0),
         "8193 x 4096 is larger than the 32-megapixel limit"},
        {"a 2 x 2 header in front of 64 MiB", zipOfZeros(kHugeName, testsupport::eifHeaderBytes(4, 2, 2), 64u << 20),
         "EIF data has 67108880 bytes; a 2x2 picture of type 4 takes exactly 20"},
        {"not an EIF header in front of 64 MiB", zipOfZeros(kHugeName, badSignature, 64u << 20),
         "Not EIF data: wrong signature"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string name;
        EXPECT_EQ(decodeError(c.archive, 7, &name), c.message);
        EXPECT_EQ(name, kHugeName);
    }
}

// The parallel unpack goes through the same decode: the huge picture is the first failure, the pictures before it
// are decoded.
TEST(HostileTheme, UnpackStopsAtTheHugePicture)
{
    const std::vector<uint8_t> good = eifOf(4, 2, 2, rgbaPattern(2, 2, 1));
    std::vector<ImageSection::Item> items(8, imageItem(zipOf(good, "g.eif"), good));
    items[5] = {ImageSection::ZIP, 65535, 4096, 4, hugeArchive()};
    Theme::PictureMap map;
    const std::vector<uint8_t> blob = sectionBlob(items);
    try {
        Theme::unpackImageSection(blob, map, {});
        ADD_FAILURE() << "no error";
    } catch (const Theme::PictureError &e) {
        EXPECT_EQ(e.index, 5);
        EXPECT_EQ(e.name, kHugeName);
        EXPECT_STREQ(e.what(), "65535 x 4096 is larger than the 32-megapixel limit");
    }
    EXPECT_EQ(map.size(), 5u);
}

// Resource test: the refusals above cost no memory worth the name. The budget is far below what decoding (or merely
// inflating) any of these members would take.
TEST(HostileTheme, HugeArchivesAreRefusedWithinASmallAddressSpace)
{
    const std::vector<uint8_t> &huge = hugeArchive();
    const std::vector<uint8_t> longMember = zipOfZeros("long.eif", testsupport::eifHeaderBytes(14, 2, 2), 128u << 20);
    const std::string outcome =
        testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(64u << 20),
                                       [&] { return decodeError(huge, 0) + "\n" + decodeError(longMember, 1); });
    EXPECT_EQ(outcome, "65535 x 4096 is larger than the 32-megapixel limit\n"
                       "EIF data has 134217744 bytes; a 2x2 picture of type 14 takes exactly 32");
}

TEST(HostileTheme, DescriptorsAreCheckedAgainstTheArchivedPictures)
{
    const std::vector<uint8_t> picture = eif16WithPalette(37, 50, std::vector<uint8_t>(768, 1));
    const std::vector<uint8_t> archive = zipOf(picture, "needle.eif");
    const std::vector<uint8_t> tiny = zipOf({'E', 'I', 'F'}, "tiny.eif");
    const struct {
        const char *what;
        ImageSection::Item item;
        std::string message;  // empty when the descriptor agrees or the archive cannot tell
    } cases[] = {
        {"agrees", {ImageSection::ZIP, 37, 50, 7, archive}, ""},
        {"everything differs",
         {ImageSection::ZIP, 9999, 1, 4, archive},
         "Picture 1: descriptor says 9999 x 1 type 4, archive holds 37 x 50 type 7"},
        {"width",
         {ImageSection::ZIP, 38, 50, 7, archive},
         "Picture 2: descriptor says 38 x 50 type 7, archive holds 37 x 50 type 7"},
        {"height",
         {ImageSection::ZIP, 37, 0, 7, archive},
         "Picture 3: descriptor says 37 x 0 type 7, archive holds 37 x 50 type 7"},
        {"type",
         {ImageSection::ZIP, 37, 50, 14, archive},
         "Picture 4: descriptor says 37 x 50 type 14, archive holds 37 x 50 type 7"},
        {"no archive", {ImageSection::ZIP, 1, 1, 4, {1, 2, 3}}, ""},
        {"member shorter than a header", {ImageSection::ZIP, 1, 1, 4, tiny}, ""},
        {"huge picture, descriptor agrees", {ImageSection::ZIP, 65535, 4096, 4, hugeArchive()}, ""},
    };
    ImageSection section;
    std::vector<std::string> expected;
    for (const auto &c : cases) {
        section.imageSections.push_back(c.item);
        if (!c.message.empty()) {
            expected.push_back(c.message);
        }
    }
    std::vector<std::string> found;
    for (const Theme::DescriptorMismatch &mismatch : Theme::findDescriptorMismatches(section)) {
        found.push_back(mismatch.message());
    }
    EXPECT_EQ(found, expected);

    const Theme::DescriptorMismatch first = Theme::findDescriptorMismatches(section).front();
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.descriptorWidth, 9999u);
    EXPECT_EQ(first.type, 7);
}

// A replacement is measured from its header: a file of the wrong size, or above the limit, is refused before a pixel
// of it is decoded. Both run within an address space far too small for decoding the file.
TEST(HostileTheme, ReplacementsAreMeasuredBeforeTheyAreDecoded)
{
    const std::filesystem::path &png = hugePng();
    const std::string outcome =
        testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(256u << 20), [&png] {
            Theme::PictureMap pictures;
            pictures.emplace(0, decodedRecord(0, "small.eif", 100, 100, 1));
            std::string result;
            try {
                Theme::ReplacePicture(pictures, 0, png);
            } catch (const Theme::PictureSizeMismatch &e) {
                result = std::string(e.what()) + "\n" + e.sizes() + (pictures.at(0).replaced ? " replaced" : "") + "\n";
            }
            Theme::PictureRecord &huge = pictures[1];  // a record as large as the file, as only a hand-made one can be
            huge.index = 1;
            huge.type = EIF::EIF_TYPE_MONOCHROME;
            huge.width = 16384;
            huge.height = 16384;
            result += errorOf<std::runtime_error>([&] { Theme::ReplacePicture(pictures, 1, png); });
            return result;
        });
    EXPECT_EQ(outcome, "Replaced picture size mismatch\nPicture: 100 x 100, file: 16384 x 16384\n"
                       "Can't read PNG file " +
                           png.string() + ": 16384 x 16384 is larger than the 32-megapixel limit");
}

TEST(HostileTheme, FolderImportMeasuresEveryFileFirst)
{
    TempDir dir;
    std::filesystem::copy_file(hugePng(), dir / "huge.png");
    Theme::PictureMap pictures;
    pictures.emplace(0, decodedRecord(0, "huge.eif", 100, 100, 1));
    const Theme::FolderImport import = Theme::readPictureFolder(pictures, dir.path());
    ASSERT_EQ(import.failures.size(), 1u);
    EXPECT_EQ(import.failures[0].message, "Replaced picture size mismatch (Picture: 100 x 100, file: 16384 x 16384)");
    EXPECT_EQ(import.files, std::vector<std::filesystem::path>{dir / "huge.png"});
}

// Symbolic links below an export folder are never written through: not a link standing for the file, not one
// standing for a subfolder, wherever it leads. Each such picture is a failure; the others are written.
TEST(HostileTheme, ExportNeverWritesThroughASymbolicLink)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "export";
    const std::filesystem::path outside = dir / "outside";
    std::filesystem::create_directories(folder / "inside");
    std::filesystem::create_directories(outside);
    writeFile(outside / "victim.bmp", bytesFromText("the user's file"));
    std::filesystem::create_symlink(outside / "victim.bmp", folder / "file.bmp");
    std::filesystem::create_symlink(outside / "missing.bmp", folder / "dangling.bmp");
    std::filesystem::create_symlink(outside, folder / "dir");
    std::filesystem::create_symlink(folder / "inside", folder / "alias");

    const struct {
        std::string name;
        std::string link;  // the link that refuses it, relative to the folder; empty when it is written
    } cases[] = {
        {"file.eif", "file.bmp"}, {"dangling.eif", "dangling.bmp"}, {"dir/sub/deep.eif", "dir"}, {"dir/x.eif", "dir"},
        {"alias/y.eif", "alias"}, {"inside/fine.eif", ""},          {"fresh/new.eif", ""},
    };
    Theme::PictureMap pictures;
    for (const auto &c : cases) {
        const int index = int(pictures.size());
        pictures.emplace(index, decodedRecord(index, c.name, 2, 2, 1));
    }
    const Theme::ExportSummary summary = Theme::exportAllPictures(pictures, folder, ".bmp");

    EXPECT_EQ(summary.written, 2);
    std::vector<std::string> messages;
    std::vector<std::string> expected;
    for (const auto &failure : summary.failures) {
        messages.push_back(failure.message);
    }
    for (const auto &c : cases) {
        if (!c.link.empty()) {
            const std::filesystem::path file = folder / Theme::exportRelativePath(c.name, 0, ".bmp");
            expected.push_back("Can't write file " + file.string() + " through the symbolic link " +
                               (folder / c.link).string());
        }
    }
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(readFile(outside / "victim.bmp"), bytesFromText("the user's file"));
    EXPECT_FALSE(std::filesystem::exists(outside / "missing.bmp"));
    EXPECT_FALSE(std::filesystem::exists(outside / "sub"));
    EXPECT_FALSE(std::filesystem::exists(outside / "x.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "inside" / "y.bmp"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "inside" / "fine.bmp"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "fresh" / "new.bmp"));
}

namespace {

// Work that a refused picture file may take: far below reading or inflating any of the files here, and a second of
// processor time.
const testsupport::ChildLimits kRefusalWork = testsupport::ChildLimits::smallWork(16u << 20, 1);

}  // namespace

// Picture files that never end, or end far beyond what their header needs, are refused before they are read, for
// every workflow that reads them (replace, drops and folder imports all go through ReplacePicture): each refusal
// names the file and says why, within a few megabytes and a second of work.
TEST(HostileTheme, HostilePictureFilesAreRefusedWithSmallWork)
{
    TempDir dir;
    const auto pipe = testsupport::makePipe(dir / "pipe.png");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
    const std::vector<uint8_t> bmp = EIF::BmpCodec::encode(110, 110, rgbaPattern(110, 110, 1), false);
    const auto bigPng = testsupport::writeSparseFile(dir / "big.png", testsupport::blackPng(110, 110), 3ull << 30);
    const auto bigBmp = testsupport::writeSparseFile(dir / "big.bmp", bmp, 3ull << 30);
    // A quarter of a megabyte that inflates to 256 MiB.
    const auto bomb = writeFile(dir / "bomb.png", testsupport::greyPngWithData(110, 110, 256u << 20));
    // A few hundred bytes whose IDAT chunk declares 2 GiB, for which the decoder would make room first.
    std::vector<uint8_t> declared = testsupport::blackPng(110, 110);
    declared[33] = 0x7F;  // the IDAT chunk's length field follows the signature and IHDR
    const auto longChunk = writeFile(dir / "long-chunk.png", declared);
    const struct {
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {pipe, "Can't read file " + pipe.string() + ": not a regular file"},
        {"/dev/zero", "Can't read file /dev/zero: not a regular file"},
        {dir / "zero.png", "Can't read file " + (dir / "zero.png").string() + ": not a regular file"},
        {"/proc/self/stat", "Can't read file /proc/self/stat: not a regular file"},
        {bigPng, "Can't read PNG file " + bigPng.string() + ": larger than its picture can be"},
        {bigBmp, "Can't read BMP file " + bigBmp.string() + ": larger than its picture can be"},
        {bomb, "Can't read PNG file " + bomb.string() + ": image data larger than its 110 x 110 header allows"},
        {longChunk, "Can't read PNG file " + longChunk.string() + ": a chunk runs past the end of the file"},
    };
    const testsupport::Watchdog watchdog(60);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(testsupport::runInLimitedChild(kRefusalWork,
                                                 [&c] {
                                                     Theme::PictureMap pictures;
                                                     pictures.emplace(0, decodedRecord(0, "g.eif", 110, 110, 1));
                                                     return errorOf<std::runtime_error>(
                                                                [&] { Theme::ReplacePicture(pictures, 0, c.file); }) +
                                                            (pictures.at(0).replaced ? " (replaced)" : "");
                                                 }),
                  c.message);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// A folder import reads only regular files inside the folder, as the library imports do. Everything else at a
// picture's export name is skipped and listed with the reason; a PNG that is skipped leaves the BMP to be read.
TEST(HostileTheme, FolderImportReadsOnlyRegularFilesInsideTheFolder)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "import";
    const std::filesystem::path outside = dir / "outside";
    std::filesystem::create_directories(folder / "inside");
    std::filesystem::create_directories(outside);
    const auto edited = [](const std::filesystem::path &file) {
        return writeFile(file, EIF::BmpCodec::encode(2, 2, rgbaPattern(2, 2, 9), true));
    };
    edited(outside / "edited.bmp");
    edited(folder / "inside" / "real.bmp");
    edited(folder / "pipe.bmp");

    std::filesystem::create_symlink(outside / "edited.bmp", folder / "out.bmp");
    testsupport::makePipe(folder / "pipe.png");
    std::filesystem::create_symlink("loop.bmp", folder / "loop.bmp");
    std::filesystem::create_symlink(outside / "missing.bmp", folder / "dangling.bmp");
    std::filesystem::create_symlink("inside/real.bmp", folder / "linked.bmp");
    std::filesystem::create_symlink(outside, folder / "sub");
    edited(outside / "deep.bmp");
    std::filesystem::create_symlink("/dev/null", folder / "device.bmp");

    const struct {
        const char *name;
        std::string skipped;  // the reason, empty when the picture's file is read
        bool replaced;
    } cases[] = {
        {"out.eif", "a symbolic link leads out of the folder", false},
        {"pipe.eif", "not a regular file", true},  // pipe.png skipped, pipe.bmp read
        {"loop.eif", "a symbolic link loops", false},
        {"dangling.eif", "a symbolic link leads to nothing", false},
        {"linked.eif", "", true},
        {"sub/deep.eif", "a symbolic link leads out of the folder", false},
        {"device.eif", "a symbolic link leads out of the folder", false},
    };
    Theme::PictureMap pictures;
    for (const auto &c : cases) {
        const int index = int(pictures.size());
        pictures.emplace(index, decodedRecord(index, c.name, 2, 2, 1));
    }
    const testsupport::Watchdog watchdog(60);
    const Theme::FolderImport import = Theme::readPictureFolder(pictures, folder);

    std::vector<std::string> skipped, expectedSkipped;
    for (const auto &s : import.skipped)
        skipped.push_back(s.file.lexically_relative(folder).string() + ": " + s.message);
    std::vector<int> replaced, expectedReplaced;
    for (const auto &r : import.replacements)
        replaced.push_back(r.index);
    for (int index = 0; index < int(std::size(cases)); ++index) {
        const auto &c = cases[index];
        if (!c.skipped.empty()) {
            const std::string png = std::string(c.name) == "pipe.eif" ? "png" : "bmp";
            expectedSkipped.push_back(Theme::exportRelativePath(c.name, index, "." + png).string() + ": " + c.skipped);
        }
        if (c.replaced)
            expectedReplaced.push_back(index);
    }
    EXPECT_EQ(skipped, expectedSkipped);
    EXPECT_EQ(replaced, expectedReplaced);
    EXPECT_TRUE(import.failures.empty()) << import.failures.front().message;
    EXPECT_EQ(import.withoutFile, 5);
    EXPECT_EQ(import.files, (std::vector<std::filesystem::path>{folder / "pipe.bmp", folder / "linked.bmp"}));
}

// A pipe, device or socket at an export name is refused for that picture without being opened (opening a pipe
// waits for a reader); the export goes on with the others and lists it.
TEST(HostileTheme, ExportGoesOnPastAPipeAtAPicturesName)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "export";
    std::filesystem::create_directories(folder);
    const auto pipe = testsupport::makePipe(folder / "b.png");
    Theme::PictureMap pictures;
    for (const char *name : {"a.eif", "b.eif", "c.eif"}) {
        const int index = int(pictures.size());
        pictures.emplace(index, decodedRecord(index, name, 2, 2, 1));
    }
    const testsupport::Watchdog watchdog(60);
    const Theme::ExportSummary summary = Theme::exportAllPictures(pictures, folder, ".png");
    EXPECT_EQ(summary.written, 2);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].index, 1);
    EXPECT_EQ(summary.failures[0].message, "Can't write file " + pipe.string() + ": not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "a.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "c.png"));
}
