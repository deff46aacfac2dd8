#include "PictureArchive.h"
#include "Crc16.h"
#include "PictureRecord.h"
#include "TestFiles.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ThemeTest;

namespace {

std::string hex(const std::vector<uint8_t> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Lists an archive with Python's zipfile: one line per member with name bytes, flags, method, comment, data.
const char *const kListArchive = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(len(z.infolist()), len(z.comment))
    for i in z.infolist():
        print(i.filename.encode('cp437' if not i.flag_bits & 0x800 else 'utf-8').hex(), i.flag_bits & 0x800,
              i.compress_type, len(i.comment), z.read(i).hex())
)";

std::string expectedListing(const std::string &name, const std::vector<uint8_t> &data, int utf8Flag)
{
    return "1 0\n" + hex(std::vector<uint8_t>(name.begin(), name.end())) + " " + std::to_string(utf8Flag) + " 8 0 " +
           hex(data) + "\n";
}

}  // namespace

// Our archives must open with readers we did not write: exactly one deflated member, the name bytes as given (the
// UTF-8 flag only on names that are UTF-8 beyond ASCII), no comments, the bytes unchanged.
TEST(PictureArchive, ArchivesOpenInForeignReaders)
{
    struct Case {
        std::string name;
        std::vector<uint8_t> data;
        int utf8Flag;
    };
    std::vector<uint8_t> large(300000);
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = uint8_t((i * 7) ^ (i >> 9));
    }
    const Case cases[] = {
        {"picture.eif", {}, 0},
        {"needles/needle_03.eif", bytesFromText("EIF\0 small stream"), 0},
        {"big.eif", large, 0},
        {"caf\xc3\xa9/\xe2\x82\xac.eif", bytesFromText("non-ASCII name bytes are stored as given"), 0x800},
        {"\x81\xe9\xff.eif", bytesFromText("bytes that are no UTF-8 stay as they are, unflagged"), 0},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> archive;
        ASSERT_EQ(Theme::compressVector(c.data, c.name.c_str(), archive), 0);
        writeFile(dir / "a.zip", archive);
        EXPECT_EQ(runPython(kListArchive, {(dir / "a.zip").string()}), expectedListing(c.name, c.data, c.utf8Flag));

        std::string name;
        EXPECT_EQ(Theme::unzipEIF(archive, &name), c.data);
        EXPECT_EQ(name, c.name);
    }
    // And a second foreign reader, which checks the archive's structure on its own.
    ASSERT_EQ(std::system(("unzip -tqq '" + (dir / "a.zip").string() + "' >/dev/null").c_str()), 0);
}

// The member is deflated at level 6: its stored stream is what zlib makes at level 6 (memory level 8 or 9), which
// differs from levels 5 and 9 for this input.
TEST(PictureArchive, MemberIsDeflatedAtLevel6)
{
    const char *const check = R"(
import sys, zipfile, zlib, struct
raw = open(sys.argv[1], 'rb').read()
info = zipfile.ZipFile(sys.argv[1]).infolist()[0]
name_length, extra_length = struct.unpack('<HH', raw[info.header_offset + 26:info.header_offset + 30])
start = info.header_offset + 30 + name_length + extra_length
stored = raw[start:start + info.compress_size]
data = bytes(((i * 2654435761 & 0xFFFFFFFF) >> 13 & 3) + 97 for i in range(20000))
def deflate(level, memory):
    c = zlib.compressobj(level, zlib.DEFLATED, -15, memory)
    return c.compress(data) + c.flush()
assert deflate(5, 9) != deflate(6, 9) != deflate(9, 9)
print(info.compress_type, stored in (deflate(6, 8), deflate(6, 9)))
)";
    std::vector<uint8_t> data(20000);
    for (uint32_t i = 0; i < data.size(); ++i) {
        data[i] = uint8_t(((i * 2654435761u) >> 13 & 3) + 97);
    }
    std::vector<uint8_t> archive;
    ASSERT_EQ(Theme::compressVector(data, "level.eif", archive), 0);
    TempDir dir;
    writeFile(dir / "level.zip", archive);
    EXPECT_EQ(runPython(check, {(dir / "level.zip").string()}), "8 True\n");
}

// Archives written by another zip writer: only the first member counts, whatever its method.
TEST(PictureArchive, UnzipTakesTheFirstMemberOfForeignArchives)
{
    const char *const write = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('first.eif'), b'first member', compress_type=int(sys.argv[2]))
    z.writestr('second.eif', b'second member')
)";
    TempDir dir;
    for (const char *method : {"0", "8"}) {
        SCOPED_TRACE(method);
        runPython(write, {(dir / "two.zip").string(), method});
        std::string name;
        EXPECT_EQ(Theme::unzipEIF(readFile(dir / "two.zip"), &name), bytesFromText("first member"));
        EXPECT_EQ(name, "first.eif");
    }
}

TEST(PictureArchive, UnzipRejectsWhatIsNoArchive)
{
    const std::vector<uint8_t> valid = zipOf(bytesFromText("some picture bytes"), "p.eif");
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        bytesFromText("not a zip archive at all, just text"),
        std::vector<uint8_t>(valid.begin(), valid.begin() + long(valid.size()) - 10),  // end record cut off
    };
    for (const auto &input : inputs) {
        try {
            Theme::unzipEIF(input);
            ADD_FAILURE() << "accepted " << input.size() << " bytes";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Can't get image name form archive");
        }
    }
}

// Mend: archives that open but whose first member cannot be had give a clear error, never a size from a failed
// call or an unbounded allocation.
TEST(PictureArchive, UnzipRejectsMembersThatCannotBeExtracted)
{
    const std::vector<uint8_t> data = bytesFromText("picture bytes that deflate somewhat, picture bytes that deflate");
    const std::vector<uint8_t> archive = zipOf(data, "p.eif");
    // Offsets in our archive: local header 30 + name 5 = 35 bytes before the data; the central directory entry
    // follows the data and starts with PK\1\2.
    size_t central = 0;
    for (size_t i = 0; i + 4 <= archive.size(); ++i) {
        if (std::memcmp(&archive[i], "PK\x01\x02", 4) == 0) {
            central = i;
            break;
        }
    }
    ASSERT_GT(central, 0u);

    std::vector<uint8_t> badCrc = archive;
    badCrc[14] ^= 0xFF;            // local header CRC
    badCrc[central + 16] ^= 0xFF;  // central directory CRC
    std::vector<uint8_t> badData = archive;
    badData[35] ^= 0x55;
    badData[36] ^= 0xAA;
    std::vector<uint8_t> huge = archive;  // declares 300 MiB uncompressed in both headers
    for (size_t at : {size_t(22), central + 24}) {
        const uint32_t size = 300u << 20;
        std::memcpy(&huge[at], &size, 4);
    }
    const char *const emptyArchive = "import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').close()\n";
    TempDir dir;
    runPython(emptyArchive, {(dir / "empty.zip").string()});

    const std::vector<std::pair<const char *, std::vector<uint8_t>>> cases = {
        {"CRC mismatch", badCrc},
        {"damaged deflate data", badData},
        {"member above the size cap", huge},
        {"archive without members", readFile(dir / "empty.zip")},
    };
    for (const auto &[what, input] : cases) {
        SCOPED_TRACE(what);
        try {
            std::string name = "untouched";
            Theme::unzipEIF(input, &name);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Can't extract image from archive");
        }
    }
}

TEST(PictureArchive, CompressVectorReportsAFailedStepThroughTheSink)
{
    std::vector<std::string> warnings;
    Theme::LogSink log;
    log.warning = [&](const std::string &line) { warnings.push_back(line); };
    std::vector<uint8_t> out;
    EXPECT_EQ(Theme::compressVector(bytesFromText("x"), nullptr, out, log), -1);
    EXPECT_EQ(warnings, std::vector<std::string>{"mz_zip_writer_add_mem_ex failed!"});
}

TEST(PictureArchive, CompressVectorWithAFixedTimeIsReproducible)
{
    std::vector<uint8_t> a, b;
    ASSERT_EQ(Theme::compressVector(bytesFromText("same"), "n.eif", a, {}, std::time_t(1638532800)), 0);
    ASSERT_EQ(Theme::compressVector(bytesFromText("same"), "n.eif", b, {}, std::time_t(1638532800)), 0);
    EXPECT_EQ(a, b);
}

// The item gets the EIF stream's own header values, not the caller's idea of them; a debug line names the member.
TEST(PictureArchive, CompressAndReplaceTakesSizeAndTypeFromTheStream)
{
    const std::vector<uint8_t> old = eifOf(14, 2, 2, rgbaPattern(2, 2, 1));
    ImageSection section;
    const std::vector<uint8_t> first = zipOf(old, "a.eif");
    section.imageSections = {imageItem(first, old), imageItem(zipOf(old, "b.eif"), old)};
    const std::vector<uint8_t> eif = eifOf(4, 3, 5, rgbaPattern(3, 5, 2));
    std::vector<std::string> debug;
    Theme::LogSink log;
    log.debug = [&](const std::string &line) { debug.push_back(line); };

    Theme::CompressAndReplaceEIF(section, 1, eif, "dir/b.eif", log);

    const ImageSection::Item &item = section.imageSections[1];
    EXPECT_EQ(item.width, 3u);
    EXPECT_EQ(item.height, 5u);
    EXPECT_EQ(item.type, 4);
    std::string name;
    EXPECT_EQ(Theme::unzipEIF(item.data, &name), eif);
    EXPECT_EQ(name, "dir/b.eif");
    EXPECT_EQ(debug, std::vector<std::string>{"Replace eif dir/b.eif"});
    EXPECT_EQ(section.imageSections[0].data, first);

    EXPECT_THROW(Theme::CompressAndReplaceEIF(section, 0, bytesFromText("EIF"), "short.eif", log), std::runtime_error);
}

// Width, height and type come from where the format puts them (bytes 12-13, 14-15 little-endian, byte 7), taken as
// stored even from a stream the codec would refuse; only a stream shorter than the header is an error, raised before
// anything changes.
TEST(PictureArchive, CompressAndReplaceTakesTheStoredHeaderOfAnyStreamLongEnough)
{
    std::vector<uint8_t> raw(16, 0xEE);
    raw[7] = 99;
    raw[12] = 0x34;
    raw[13] = 0x12;
    raw[14] = 0x02;
    raw[15] = 0x80;
    ImageSection section;
    section.imageSections = {imageItem(zipOf(raw, "old.eif"), raw)};
    Theme::CompressAndReplaceEIF(section, 0, raw, "raw.eif");
    const ImageSection::Item &item = section.imageSections[0];
    EXPECT_EQ(item.width, 0x1234u);
    EXPECT_EQ(item.height, 0x8002u);
    EXPECT_EQ(item.type, 99);

    const std::vector<uint8_t> before = item.data;
    raw.pop_back();
    EXPECT_EQ(testsupport::errorOf([&] { Theme::CompressAndReplaceEIF(section, 0, raw, "short.eif"); }),
              "EIF stream too short for its header (15 bytes)");
    EXPECT_EQ(section.imageSections[0].data, before);
}

// The palette group key reads the type at byte 7 and the block at bytes 16 to 783, and refuses a stream that ends
// before either.
TEST(PaletteCrc, ReadsTypeAndBlockWhereTheFormatPutsThem)
{
    std::vector<uint8_t> eif(784, 0);
    eif[7] = 7;
    for (size_t i = 16; i < 784; ++i) {
        eif[i] = static_cast<uint8_t>(i * 7);
    }
    EXPECT_EQ(Theme::paletteCrcOf(eif), crc16Ccitt(eif.data() + 16, 768));
    eif.resize(783);
    EXPECT_EQ(testsupport::errorOf([&] { Theme::paletteCrcOf(eif); }),
              "EIF stream too short for its palette block (783 bytes)");
    eif.resize(8);
    eif[7] = 14;
    EXPECT_EQ(Theme::paletteCrcOf(eif), 0);
    eif.resize(7);
    EXPECT_EQ(testsupport::errorOf([&] { Theme::paletteCrcOf(eif); }),
              "EIF stream too short for its type byte (7 bytes)");
}
