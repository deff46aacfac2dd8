/*
 * Checks the export of a container to a folder, as a header text, one file per section and a JSON
 * configuration, and the import of such a folder. The tests build a container in memory or write a
 * configuration by hand, run Export or Import in a temporary folder and compare files, fields or
 * the exact error text. Export needs a loaded object, while Import replaces an object's content
 * only after everything the configuration names has been read. Saving an imported container and
 * opening it again ties both directions to the file format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <sys/stat.h>

#include "LimitedChild.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VbfFile.h"
#include "VbfFormat.h"
#include "VbfImportConfig.h"
#include "VbfTestSupport.h"

using testsupport::bytesFromText;
using testsupport::errorOf;
using testsupport::readFile;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeFile;
using vbftest::buildVbf;
using vbftest::Bytes;
using vbftest::Frame;
using vbftest::kDefaultHeader;
using vbftest::twoFrames;
using vbftest::WarningLog;

namespace {

// Writes `file` to `path` and opens it in `vbf`, dropping the reader's warnings. A failed
// ASSERT_EQ returns from this helper only: the test is marked as failed, but its next lines still
// run.
void openFile(VbfFile &vbf, const std::filesystem::path &path, const Bytes &file)
{
    writeFile(path, file);
    WarningLog capture;
    ASSERT_EQ(vbf.OpenFile(path, capture.sink()), 0);
}

// Follows the quoted file name in the error for a name that leads out of the folder.
const std::string kOutside = " must be relative and stay inside the configuration's folder";

}  // namespace

TEST(VbfExport, WritesHeaderSectionsAndConfig)
{
    TempDir dir;
    VbfFile vbf;
    const auto frames = twoFrames();
    const Bytes file = buildVbf(kDefaultHeader, frames);
    openFile(vbf, dir / "fw.vbf", file);
    std::filesystem::create_directory(dir / "out");
    writeFile(dir / "out" / "fw.vbf_section_3_0_0.bin", {1});  // left from an earlier, bigger export

    ASSERT_EQ(vbf.Export(dir / "out"), 0);
    EXPECT_EQ(readText(dir / "out" / "fw.vbf_ascii_head.txt"), vbf.asciiHeader);
    // A section's file name holds its number counted from 1, then its address and its length in
    // hexadecimal: 1f0 stands for 496 bytes and 25 for 37.
    EXPECT_EQ(readFile(dir / "out" / "fw.vbf_section_1_8000_1f0.bin"), frames[0].data);
    EXPECT_EQ(readFile(dir / "out" / "fw.vbf_section_2_20000000_25.bin"), frames[1].data);
    // The comparison covers the whole text, so the indentation, the order of the members and the
    // missing final newline are all fixed. The files are named without a folder, as the import
    // takes only relative names.
    EXPECT_EQ(readText(dir / "out" / "fw.vbf_config.json"),
              "{\n"
              "    \"header\": \"fw.vbf_ascii_head.txt\",\n"
              "    \"sections\": [\n"
              "        {\n"
              "            \"file\": \"fw.vbf_section_1_8000_1f0.bin\",\n"
              "            \"address\": \"0x8000\"\n"
              "        },\n"
              "        {\n"
              "            \"file\": \"fw.vbf_section_2_20000000_25.bin\",\n"
              "            \"address\": \"0x20000000\"\n"
              "        }\n"
              "    ]\n"
              "}");
    // Export does not clear the folder. The old section file is harmless because the new
    // configuration does not name it.
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "fw.vbf_section_3_0_0.bin"));
}

TEST(VbfExport, EmptyContainerAndEscapedNames)
{
    TempDir dir;
    VbfFile vbf;
    // This container has a header and no frames. The quote in its name must be escaped inside the
    // JSON text but appears as it is in the names of the files on disk.
    openFile(vbf, dir / "a\"b.vbf", bytesFromText("h { file_checksum = 0x0; }"));
    ASSERT_EQ(vbf.Export(dir.path()), 0);
    EXPECT_EQ(readText(dir / "a\"b.vbf_config.json"),
              "{\n    \"header\": \"a\\\"b.vbf_ascii_head.txt\",\n    \"sections\": []\n}");
}

TEST(VbfExport, Failures)
{
    TempDir dir;
    VbfFile vbf;
    // Nothing has been opened yet, which is reported by the return value and not by an exception,
    // and no file may appear.
    EXPECT_EQ(vbf.Export(dir.path()), -1);
    EXPECT_TRUE(dir.entries().empty());

    openFile(vbf, dir / "fw.vbf", buildVbf(kDefaultHeader, twoFrames()));
    const auto missing = dir / "missing";
    // Export does not create its target folder. The header text is the file named in the error, so
    // it is the first one Export tries to create.
    EXPECT_EQ(errorOf([&] { vbf.Export(missing); }),
              "file " + (missing / "fw.vbf_ascii_head.txt").string() + " can't be created");

    // A configuration that cannot be written is an error like any other file.
    std::filesystem::create_directories(dir / "out" / "fw.vbf_config.json");
    EXPECT_EQ(errorOf([&] { vbf.Export(dir / "out"); }),
              "file " + (dir / "out" / "fw.vbf_config.json").string() + " can't be created");
}

TEST(VbfImport, ExportImportSaveReproducesFile)
{
    TempDir dir;
    VbfFile original;
    const auto frames = twoFrames();
    const Bytes file = buildVbf(kDefaultHeader, frames);
    openFile(original, dir / "fw.vbf", file);
    ASSERT_EQ(original.Export(dir.path()), 0);

    VbfFile imported;
    // The configuration and the section files carry no checksums and no total length, so the
    // import must compute what is compared below from the data.
    ASSERT_EQ(imported.Import(dir / "fw.vbf_config.json"), 0);
    EXPECT_TRUE(imported.loaded);
    // The name is a fixed one and does not derive from the configuration's name.
    EXPECT_EQ(imported.fileName, "imported.vbf");
    EXPECT_EQ(imported.asciiHeader, original.asciiHeader);
    EXPECT_EQ(imported.contentLength, original.contentLength);
    EXPECT_EQ(imported.headerCrc32, original.headerCrc32);
    ASSERT_EQ(imported.sections.size(), 2u);
    EXPECT_EQ(imported.sections[1]->address, 0x20000000u);
    EXPECT_EQ(imported.sections[1]->crc16, vbftest::referenceCrc16(frames[1].data));

    ASSERT_EQ(imported.SaveToFile(dir / "again.vbf"), 0);
    // Byte equality also shows that the checksum computed on import is the one the header already
    // stated.
    EXPECT_EQ(readFile(dir / "again.vbf"), file);
}

TEST(VbfImport, ReadsWhatTheConfigNames)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    writeFile(dir / "head.txt", bytesFromText("h { file_checksum = 0x; // Bytes:    0 }"));
    writeFile(dir / "sub" / "one.bin", {1, 2, 3});
    writeFile(dir / "empty.bin", {});
    // The members "extra" and "size" are ignored: the section gets the three bytes of its file,
    // not nine. The first address has leading blanks, a capital X and trailing letters, and still
    // reads as 0x8000.
    writeFile(dir / "config.json", bytesFromText(R"({"extra": 1, "header": "head.txt", "sections": [
                           {"file": "sub/one.bin", "address": "  0X8000zz", "size": 9},
                           {"file": "empty.bin", "address": "none"}]})"));
    VbfFile vbf;
    ASSERT_EQ(vbf.Import(dir / "config.json"), 0);
    ASSERT_EQ(vbf.sections.size(), 2u);
    EXPECT_EQ(vbf.sections[0]->address, 0x8000u);
    EXPECT_EQ(vbf.sections[0]->data, (Bytes{1, 2, 3}));
    // The text "none" does not start with a hexadecimal digit and gives address 0 rather than an
    // error.
    EXPECT_EQ(vbf.sections[1]->address, 0u);
    EXPECT_EQ(vbf.sections[1]->length, 0u);
    // The checksum of an empty section is the CRC-16 start value.
    EXPECT_EQ(vbf.sections[1]->crc16, 0xFFFF);
    // Each section counts with its data and its frame, so the empty one adds to the length too: 3
    // + 2 * 10 = 23 bytes.
    EXPECT_EQ(vbf.contentLength, 3u + 2 * VbfFormat::kFrameOverhead);
    const Bytes binary = vbftest::framesOf({{0x8000, {1, 2, 3}, {}}, {0, {}, {}}});
    EXPECT_EQ(vbf.headerCrc32, vbftest::referenceCrc32(binary));

    // An empty checksum text gets the new value inserted once.
    ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0);
    // Besides the checksum, the byte count in the header's comment is brought up to date, from 0
    // to 3.
    EXPECT_EQ(readFile(dir / "out.vbf"), buildVbf("h { file_checksum = 0x@CRC@; // Bytes:    3 }", binary));
    VbfFile reopened;
    WarningLog capture;
    EXPECT_EQ(reopened.OpenFile(dir / "out.vbf", capture.sink()), 0);
    // An empty log means that the reader found nothing to warn about in the header the save has
    // rewritten.
    EXPECT_EQ(capture.text(), "");
}

TEST(VbfImport, NoSections)
{
    TempDir dir;
    writeFile(dir / "h.txt", bytesFromText("h { file_checksum = 0x1; }"));
    // Leaving out "sections" means the same as an empty list. The checksum on record is then 0,
    // the CRC-32 of no bytes, although the header states 0x1.
    for (const char *config : {R"({"header": "h.txt"})", R"({"header": "h.txt", "sections": []})"}) {
        writeFile(dir / "c.json", bytesFromText(config));
        VbfFile vbf;
        ASSERT_EQ(vbf.Import(dir / "c.json"), 0) << config;
        EXPECT_TRUE(vbf.sections.empty());
        EXPECT_EQ(vbf.contentLength, 0u);
        EXPECT_EQ(vbf.headerCrc32, 0u);
    }
}

TEST(VbfImport, AddressConversion)
{
    // Leading blanks and an optional 0x or 0X are skipped, then hexadecimal digits are taken up to
    // the first other character, so "8000" is not read as decimal. Without a digit the result is
    // 0, which also covers "-5", as a sign is not accepted. Values beyond 32 bits stop at the
    // maximum: "100000000" is 2^32 and gives 0xFFFFFFFF.
    const std::pair<const char *, uint32_t> cases[] = {
        {"0x8000", 0x8000},
        {"8000", 0x8000},
        {" \t0X8000zz", 0x8000},
        {"abcdef12", 0xABCDEF12},
        {"zz", 0},
        {"", 0},
        {"0x", 0},
        {"-5", 0},
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"100000000", 0xFFFFFFFF},
        {"123456789abcdef0123", 0xFFFFFFFF},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(parseSectionAddress(text), value) << text;
}

TEST(VbfImport, Failures)
{
    TempDir dir;
    writeFile(dir / "h.txt", bytesFromText("h { file_checksum = 0x1; }"));
    writeFile(dir / "s.bin", {1});
    const std::string folder = dir.path().string();
    // Errors in the document itself begin with this text. Errors about the files it names have a
    // shorter beginning without the configuration's path.
    const std::string invalid = "Import VBF file error. Invalid config file '" + (dir / "c.json").string() + "'. ";

    struct Case {
        const char *config;
        std::string error;
    };
    // The cases run from the JSON syntax over the shape of the document to the names and the files
    // behind them. Offsets count from 0: in the second case the closing brace stands at 19, where
    // a member name was expected. The name "a/../../s.bin" is refused although no folder "a"
    // exists. An empty name passes the folder check, as it resolves to the folder itself, and
    // fails only when it is opened.
    const Case cases[] = {
        {"", invalid + "The document is empty. (at offset 0)"},
        {"{\"header\": \"h.txt\",}", invalid + "Missing a name for object member. (at offset 19)"},
        {"[]", invalid + "The root is not an object"},
        {"{}", invalid + "\"header\" is missing or not a string"},
        {"{\"header\": 1}", invalid + "\"header\" is missing or not a string"},
        {"{\"header\": \"h.txt\", \"sections\": {}}", invalid + "\"sections\" is not an array"},
        {"{\"header\": \"h.txt\", \"sections\": [1]}", invalid + "Section 1: not an object"},
        {"{\"header\": \"h.txt\", \"sections\": [{\"address\": \"0\"}]}",
         invalid + "Section 1: \"file\" is missing or not a string"},
        {"{\"header\": \"h.txt\", \"sections\": [{\"file\": \"s.bin\", \"address\": 0}]}",
         invalid + "Section 1: \"address\" is missing or not a string"},
        {"{\"header\": \"../h.txt\"}", "Import VBF file error. \"header\": file name '../h.txt'" + kOutside},
        {"{\"header\": \"h.txt\", \"sections\": [{\"file\": \"a/../../s.bin\", \"address\": \"0\"}]}",
         "Import VBF file error. Section 1: file name 'a/../../s.bin'" + kOutside},
        {"{\"header\": \"x.txt\"}", "Import VBF file error. Can't open header file '" + folder + "/x.txt'"},
        {"{\"header\": \"h.txt\", \"sections\": [{\"file\": \"s.bin\", \"address\": \"0\"}, {\"file\": \"no.bin\", "
         "\"address\": \"0\"}]}",
         "Import VBF file error. Can't open VBF section file '" + folder + "/no.bin'"},
        {"{\"header\": \"h.txt\", \"sections\": [{\"file\": \"\", \"address\": \"0\"}]}",
         "Import VBF file error. Can't open VBF section file '" + folder + "/'"},
    };
    for (const Case &c : cases) {
        writeFile(dir / "c.json", bytesFromText(c.config));
        VbfFile vbf;
        EXPECT_EQ(errorOf([&] { vbf.Import(dir / "c.json"); }), c.error) << c.config;
        // Each case has an object of its own, so `loaded` can be true here only if the failed
        // import set it.
        EXPECT_FALSE(vbf.loaded) << c.config;
    }
    // A link to a system file (one that reads short, say) leads out of the folder: refused before it is read.
    VbfFile vbf;
    if (const auto shortFile = testsupport::fileThatReadsShort()) {
        std::filesystem::create_symlink(*shortFile, dir / "short.bin");
        writeFile(dir / "c.json", bytesFromText(R"({"header": "h.txt", "sections": [
            {"file": "short.bin", "address": "0"}]})"));
        EXPECT_EQ(errorOf([&] { vbf.Import(dir / "c.json"); }),
                  "Import VBF file error. Section 1: file name 'short.bin'" + kOutside);
    }
    EXPECT_EQ(errorOf([&] { vbf.Import(dir / "none.json"); }),
              "Import VBF file error. Can't open config file '" + (dir / "none.json").string() + "'");
}

// Deep nesting in an ignored member must not exhaust the stack: the configuration comes from outside.
TEST(VbfImport, DeeplyNestedConfigImports)
{
    TempDir dir;
    writeFile(dir / "h.txt", bytesFromText("h { file_checksum = 0x1; }"));
    // The million opening and closing brackets are valid JSON. A parser that called itself once
    // per level would run out of stack here.
    const size_t depth = 1'000'000;
    writeFile(dir / "c.json", bytesFromText("{\"header\": \"h.txt\", \"x\": " + std::string(depth, '[') +
                                            std::string(depth, ']') + "}"));
    VbfFile vbf;
    EXPECT_EQ(vbf.Import(dir / "c.json"), 0);
    EXPECT_TRUE(vbf.loaded);
}

// A failed import leaves the object exactly as it was, whichever step fails.
TEST(VbfImport, FailureLeavesObjectAsItWas)
{
    TempDir dir;
    VbfFile vbf;
    const Bytes file = buildVbf(kDefaultHeader, twoFrames());
    // The object starts with an opened file, so that a partial change by a failing import has
    // something to damage.
    openFile(vbf, dir / "fw.vbf", file);
    writeFile(dir / "h.txt", bytesFromText("other { file_checksum = 0x1; }"));
    writeFile(dir / "s.bin", {1, 2});

    // The first configuration fails at the header. In the other two the first section is valid and
    // the second is missing or lies outside the folder, so they also show that the good header and
    // section do not replace the old ones.
    const char *const configs[] = {
        "{\"header\": \"missing.txt\"}",
        R"({"header": "h.txt", "sections": [{"file": "s.bin", "address": "0x10"}, {"file": "gone.bin", "address": "0x20"}]})",
        R"({"header": "h.txt", "sections": [{"file": "s.bin", "address": "0x10"}, {"file": "../s.bin", "address": "0x20"}]})",
    };
    for (const char *config : configs) {
        writeFile(dir / "c.json", bytesFromText(config));
        EXPECT_NE(errorOf([&] { vbf.Import(dir / "c.json"); }), "") << config;
        EXPECT_TRUE(vbf.loaded) << config;
        EXPECT_EQ(vbf.fileName, "fw.vbf") << config;
        ASSERT_EQ(vbf.sections.size(), 2u) << config;
        EXPECT_EQ(vbf.sections[0]->address, 0x8000u) << config;
        EXPECT_EQ(vbf.contentLength, vbftest::framesOf(twoFrames()).size()) << config;
        // Saving runs over the header and all frames, so equality with the original bytes covers
        // the state that the single checks above leave out.
        Bytes saved;
        ASSERT_EQ(vbf.SaveToVector(saved), 0) << config;
        EXPECT_EQ(saved, file) << config;
    }
    // A successful import keeps the size on record of the file opened before.
    writeFile(dir / "c.json", bytesFromText(R"({"header": "h.txt"})"));
    ASSERT_EQ(vbf.Import(dir / "c.json"), 0);
    EXPECT_EQ(vbf.fileSize, static_cast<int32_t>(file.size()));
    EXPECT_EQ(vbf.fileName, "imported.vbf");
}

// Names resolve inside the configuration's folder: subfolders, ".." that stays inside and links to files
// inside are fine; absolute names and names that leave the folder by ".." or through a link are refused.
TEST(VbfImport, NamesStayInsideTheConfigFolder)
{
    TempDir dir;
    const auto folder = dir / "cfg";
    std::filesystem::create_directories(folder / "sub");
    writeFile(folder / "h.txt", bytesFromText("h { file_checksum = 0x1; }"));
    writeFile(folder / "s.bin", {1});
    writeFile(dir / "outside.bin", {2});
    // A relative link target is resolved from the folder of the link: this one stays in "cfg",
    // while "../outside.bin" leads to its parent.
    std::filesystem::create_symlink("s.bin", folder / "inside.bin");
    std::filesystem::create_symlink("../outside.bin", folder / "outside-link.bin");
    // This link leads from the folder to its parent, so a name that passes through it is judged by
    // where it ends: "up/cfg/s.bin" comes back inside, "up/outside.bin" does not.
    std::filesystem::create_symlink(dir.path(), folder / "up");

    // An empty error marks a name that must import. "../cfg/s.bin" leaves the folder and returns,
    // which is accepted because the resolved place counts. The absolute name is refused even
    // though its file lies inside.
    const std::pair<std::string, std::string> cases[] = {
        {"sub/../s.bin", ""},
        {"./s.bin", ""},
        {"inside.bin", ""},
        {"../cfg/s.bin", ""},
        {"../outside.bin", "Import VBF file error. Section 1: file name '../outside.bin'" + kOutside},
        {"outside-link.bin", "Import VBF file error. Section 1: file name 'outside-link.bin'" + kOutside},
        {"up/outside.bin", "Import VBF file error. Section 1: file name 'up/outside.bin'" + kOutside},
        {"up/cfg/s.bin", ""},
        {(folder / "s.bin").string(),
         "Import VBF file error. Section 1: file name '" + (folder / "s.bin").string() + "'" + kOutside},
    };
    for (const auto &[name, error] : cases) {
        writeFile(folder / "c.json",
                  bytesFromText(R"({"header": "h.txt", "sections": [{"file": ")" + name + R"(", "address": "0"}]})"));
        VbfFile vbf;
        EXPECT_EQ(errorOf([&] { vbf.Import(folder / "c.json"); }), error) << name;
        if (error.empty()) {
            ASSERT_EQ(vbf.sections.size(), 1u) << name;
            // The value 1 proves that s.bin was read, as outside.bin holds a 2.
            EXPECT_EQ(vbf.sections[0]->data, Bytes{1}) << name;
        }
    }
}

// The lines of `text` (split after each "\n").
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t begin = 0; begin < text.size();) {
        // Without a further newline, find returns npos and the minimum picks the last character,
        // so "a\nb" gives "a\n" and "b". A newline at the end adds no empty line. The loop is not
        // entered for an empty text, so size() - 1 cannot wrap around.
        const size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// A header written by hand holds a placeholder in its checksum entry. The save puts the checksum into that entry
// and the byte count into its entry; zeros and values beginning "0x0" elsewhere stay as they were, while a
// non-zero checksum repeated as a whole value elsewhere is updated with the entry.
TEST(VbfImport, SavedHeaderChangesOnlyTheChecksumAndByteCountEntries)
{
    // The checksum covers the frames and not the header, so one expected value serves all three
    // headers below.
    const Bytes binary = vbftest::framesOf(twoFrames());
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(vbftest::referenceCrc32(binary)));
    // The count in the header is the size of all frames less a constant of the format.
    const std::string countLine =
        "    // Bytes:    " + std::to_string(binary.size() - VbfFormat::kByteCountBias) + "\r\n";
    const std::string checksumLine = "    file_checksum = 0x" + std::string(crc) + ";\r\n";
    struct Case {
        std::string checksum;
        std::string comment;
        std::string commentAfter;
    };
    // In the first two cases the placeholder is zero, a value that also begins or equals numbers
    // in the comment, in `erase` and in the format identifier; replacing it by text search would
    // spoil those. In the third case the comment repeats the checksum as a whole value and is
    // updated, while 0x1A2B3C4D0 is a longer number that only begins with it and stays.
    const Case cases[] = {
        {"0x0", "    // checksum 0x0 at first\r\n", "    // checksum 0x0 at first\r\n"},
        {"0x00000000", "    // checksum 0x00000000 at first\r\n", "    // checksum 0x00000000 at first\r\n"},
        {"0x1A2B3C4D", "    // was 0x1A2B3C4D, not 0x1A2B3C4D0\r\n",
         "    // was 0x" + std::string(crc) + ", not 0x1A2B3C4D0\r\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        // The comment stands before the checksum entry, so a save that changed the first match it
        // found would hit the wrong place.
        const std::string header = "vbf_version = 2.2;\r\n"
                                   "header {\r\n"
                                   "    // Bytes:    0\r\n"
                                   "    ecu_address = 0x0726;\r\n"
                                   "    erase = { { 0x00000000, 0x00040000 }, { 0x00080000, 0x0000F000 } };\r\n"
                                   "    data_format_identifier = 0x00;\r\n" +
                                   c.comment + "    file_checksum = " + c.checksum + ";\r\n}";
        writeFile(dir / "h.txt", bytesFromText(header));
        writeFile(dir / "s1.bin", twoFrames()[0].data);
        writeFile(dir / "s2.bin", twoFrames()[1].data);
        writeFile(dir / "c.json", bytesFromText(R"({"header": "h.txt", "sections": [
            {"file": "s1.bin", "address": "0x8000"}, {"file": "s2.bin", "address": "0x20000000"}]})"));
        VbfFile vbf;
        ASSERT_EQ(vbf.Import(dir / "c.json"), 0) << c.checksum;
        ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0) << c.checksum;

        VbfFile reopened;
        WarningLog log;
        EXPECT_EQ(errorOf([&] { reopened.OpenFile(dir / "out.vbf", log.sink()); }), "") << c.checksum;
        EXPECT_EQ(log.text(), "") << c.checksum;
        std::vector<std::string> expected = linesOf(header);
        // Lines count from 0: 2 holds the byte count, 6 the case's comment and 7 the checksum
        // entry. The remaining lines must come back unchanged.
        expected[2] = countLine;
        expected[6] = c.commentAfter;
        expected[7] = checksumLine;
        EXPECT_EQ(linesOf(reopened.asciiHeader), expected) << c.checksum;
    }
}

// A full disk half-way through an export over an earlier one: the earlier configuration is gone before anything
// is written and every file is written whole, so the folder, holding files of both exports, no longer imports.
TEST(VbfExport, FailureHalfWayLeavesNoConfiguration)
{
    TempDir dir;
    VbfFile vbf;
    openFile(vbf, dir / "fw.vbf", buildVbf(kDefaultHeader, twoFrames()));
    std::filesystem::create_directory(dir / "out");
    ASSERT_EQ(vbf.Export(dir / "out"), 0);
    const auto config = dir / "out" / "fw.vbf_config.json";
    ASSERT_TRUE(std::filesystem::exists(config));

    // The section with index 0 is number 1 in file names. It now has 1000 bytes, hexadecimal 3e8,
    // so its file gets a new name and exceeds the 500 bytes allowed below, while the header text
    // still fits.
    ASSERT_EQ(vbf.ReplaceSectionRaw(0, vbftest::pattern(1000, 3)), 0);
    const auto failing = dir / "out" / "fw.vbf_section_1_8000_3e8.bin";
    // The limit is set in a child process, so that it does not restrict what this test process
    // writes itself.
    EXPECT_EQ(testsupport::runInLimitedChild(testsupport::ChildLimits::fileSizeOf(500),
                                             [&] { return errorOf([&] { vbf.Export(dir / "out"); }); }),
              "file " + failing.string() + " can't be written");
    EXPECT_FALSE(std::filesystem::exists(config));
    // A file cut off at the limit must not stay behind, as it would look like a complete, shorter
    // section.
    EXPECT_FALSE(std::filesystem::exists(failing));
    // This file comes from the first export; the second one stopped before it got this far.
    EXPECT_EQ(readFile(dir / "out" / "fw.vbf_section_2_20000000_25.bin"), twoFrames()[1].data);
    VbfFile again;
    EXPECT_EQ(errorOf([&] { again.Import(config); }),
              "Import VBF file error. Can't open config file '" + config.string() + "'");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fw.vbf", "out"}));
}

// Only regular files are imported, whatever a folder from outside holds; a pipe must not block the import.
TEST(VbfImport, RefusesWhatIsNoRegularFile)
{
    TempDir dir;
    const auto folder = dir / "cfg";
    std::filesystem::create_directory(folder);
    writeFile(folder / "h.txt", bytesFromText("h { file_checksum = 0x1; }"));
    writeFile(folder / "s.bin", {1});
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.json");
    std::filesystem::create_directory(folder / "folder.json");
    const std::string prefix = "Import VBF file error. ";

    struct Case {
        const char *what;
        std::filesystem::path config;
        std::string text;  // written to the configuration when not empty
        std::string error;
    };
    // Links are followed before the type is judged, so zero.json is reported as the device behind
    // it. A folder gets a different message from pipes and devices: it counts as a configuration
    // that cannot be opened.
    std::vector<Case> cases = {
        {"section is a pipe", folder / "c.json",
         R"({"header": "h.txt", "sections": [{"file": "s.bin", "address": "0"}, {"file": "fifo", "address": "0"}]})",
         prefix + folder.string() + "/fifo is not a regular file"},
        {"header is a pipe", folder / "c.json", R"({"header": "fifo"})",
         prefix + folder.string() + "/fifo is not a regular file"},
        {"configuration is a pipe", folder / "fifo", "",
         prefix + (folder / "fifo").string() + " is not a regular file"},
        {"configuration links to /dev/zero", folder / "zero.json", "",
         prefix + (folder / "zero.json").string() + " is not a regular file"},
        {"configuration is a folder", folder / "folder.json", "",
         prefix + "Can't open config file '" + (folder / "folder.json").string() + "'"},
    };
    // Linux presents files in /proc as regular ones of size 0 although reading them yields text,
    // so a test of the file type alone would let this one through.
    if (std::filesystem::exists("/proc/self/status"))
        cases.push_back({"configuration is a /proc file", "/proc/self/status", "",
                         prefix + "/proc/self/status is not a regular file"});

    // Bounds the whole loop, so an import that waits on the pipe ends as a failure and does not
    // hang the test run.
    const testsupport::Watchdog watchdog(30);
    for (const Case &c : cases) {
        // The cases without a text use a pipe, a link to a device, a folder or a system file as
        // their configuration, none of which may be written to here.
        if (!c.text.empty())
            writeFile(c.config, bytesFromText(c.text));
        VbfFile vbf;
        EXPECT_EQ(errorOf([&] { vbf.Import(c.config); }), c.error) << c.what;
        EXPECT_FALSE(vbf.loaded) << c.what;
    }
}

// Section files are measured before anything is read: each must fit a frame's 32-bit length, and all frames
// together the 32-bit lengths of a VBF file. Sparse files stand in for big ones; the import runs with a bounded
// address space, in which reading them would fail.
TEST(VbfImport, SectionSizesAreCheckedBeforeReading)
{
    TempDir dir;
    writeFile(dir / "h.txt", bytesFromText("h { file_checksum = 0x1; }"));
    for (const auto &[name, size] : {std::pair<const char *, uint64_t>{"big.bin", uint64_t{3} << 30},
                                     std::pair<const char *, uint64_t>{"huge.bin", uint64_t{5} << 30}}) {
        writeFile(dir / name, {});
        // Growing the empty file this way writes no data. 3 GiB still fits a 32-bit length, 5 GiB
        // does not.
        std::filesystem::resize_file(dir / name, size);
    }
    // Two sections of 3 GiB are each small enough, but together they take 2 * 3221225472 + 2 * 10
    // = 6442450964 bytes with their frames. The single 5 GiB file already fails on its own size.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"file": "big.bin", "address": "0"}, {"file": "big.bin", "address": "0"})",
         "Import VBF file error. The sections take 6442450964 bytes, more than the 32-bit lengths of a VBF file allow"},
        {R"({"file": "huge.bin", "address": "0"})",
         "Import VBF file error. Can't read VBF section file '" + (dir / "huge.bin").string() + "'"},
    };
    for (const auto &[sections, error] : cases) {
        writeFile(dir / "c.json", bytesFromText(R"({"header": "h.txt", "sections": [)" + sections + "]}"));
        // Runs in the child and turns the outcome into one text. An import that succeeds gives
        // "loaded", which matches no expected error.
        const auto importError = [&] {
            VbfFile vbf;
            const std::string message = errorOf([&] { vbf.Import(dir / "c.json"); });
            return vbf.loaded ? "loaded" : message;
        };
        // The address space may grow by 1 GiB, less than either file, so an import that read the
        // data before checking the sizes would run out of memory and not reach the expected error.
        EXPECT_EQ(testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(uint64_t{1} << 30),
                                                 importError),
                  error)
            << sections;
    }
}
