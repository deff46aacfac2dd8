#include <gtest/gtest.h>

#include <stdexcept>

#include "TempDir.h"
#include "TestFiles.h"
#include "VbfFile.h"
#include "VbfTestSupport.h"

using testsupport::bytesFromText;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using vbftest::buildVbf;
using vbftest::Bytes;
using vbftest::CoutCapture;
using vbftest::Frame;
using vbftest::kDefaultHeader;
using vbftest::twoFrames;

namespace {

const char kMissingChecksum[] = "Parse VBF file error. ASCII header doesn't contain CRC32 checksum";
const char kCrc32Mismatch[] = "Parse VBF file error. Binary data CRC32 mismatch";
const char kNoByteCount[] = "Warn. VBF ascii header not contain content length\n";
const char kByteCountMismatch[] = "Warn. VBF ascii header content length and real content length mismatch\n";

struct Opened {
    std::string output;
    std::string error;  // what() of the exception, empty when OpenFile returned 0
};

// Writes `bytes` as fw.vbf and opens it with `vbf`.
Opened openBytes(VbfFile &vbf, const Bytes &bytes, const TempDir &dir)
{
    writeFile(dir / "fw.vbf", bytes);
    CoutCapture capture;
    Opened result;
    try {
        EXPECT_EQ(vbf.OpenFile(dir / "fw.vbf"), 0);
    } catch (const std::exception &error) {
        result.error = error.what();
    }
    result.output = capture.text();
    return result;
}

}  // namespace

TEST(VbfReader, OpensValidFileIntoModel)
{
    TempDir dir;
    const auto frames = twoFrames();
    const Bytes file = buildVbf(kDefaultHeader, frames);
    VbfFile vbf;
    const Opened opened = openBytes(vbf, file, dir);
    ASSERT_EQ(opened.error, "");
    EXPECT_EQ(opened.output, "");

    const Bytes binary = vbftest::framesOf(frames);
    const size_t headerSize = file.size() - binary.size();
    EXPECT_TRUE(vbf.loaded);
    EXPECT_EQ(vbf.fileName, "fw.vbf");
    EXPECT_EQ(vbf.fileSize, static_cast<int32_t>(file.size()));
    EXPECT_EQ(vbf.headerCrc32, vbftest::referenceCrc32(binary));
    EXPECT_EQ(vbf.contentLength, binary.size());
    EXPECT_EQ(vbf.asciiHeader, std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headerSize)));
    EXPECT_EQ(vbf.asciiHeader.back(), '}');
    ASSERT_EQ(vbf.sections.size(), 2u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(vbf.sections[i]->address, frames[i].address);
        EXPECT_EQ(vbf.sections[i]->length, frames[i].data.size());
        EXPECT_EQ(vbf.sections[i]->data, frames[i].data);
        EXPECT_EQ(vbf.sections[i]->crc16, vbftest::referenceCrc16(frames[i].data));
    }
    EXPECT_EQ(vbf.calcCRC32(), vbf.headerCrc32);
}

TEST(VbfReader, RejectsBrokenFiles)
{
    const Bytes frames = vbftest::framesOf(twoFrames());
    const std::string shortHeader = "h { file_checksum = 0x@CRC@; }";
    const size_t shortHeaderSize = shortHeader.size() - 5 + 8;
    Bytes tooLong = vbftest::framesOf({{1, {1, 2, 3}, {}}});
    tooLong[7] = 4;  // length field one byte beyond the data and CRC-16 that follow
    Bytes shortTail = frames;
    shortTail.insert(shortTail.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});  // fewer than 10 bytes after the last frame
    const auto exceedsAt = [](size_t offset) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%zx", offset);
        return "Parse VBF file error. Section at 0x" + std::string(hex) + " exceeds file size";
    };

    struct Case {
        const char *name;
        Bytes file;
        std::string error;
    };
    const Case cases[] = {
        {"empty file", {}, kMissingChecksum},
        {"no checksum entry", buildVbf("header { sw = 1; }", frames), kMissingChecksum},
        {"checksum entry behind the header", buildVbf("h { }\nfile_checksum = 0x@CRC@;", frames), kMissingChecksum},
        {"checksum wrong", buildVbf("h { file_checksum = 0x12345678; }", frames), kCrc32Mismatch},
        {"checksum not hexadecimal", buildVbf("h { file_checksum = 0xZZ; }", frames), "stoul"},
        {"checksum beyond 32 bits", buildVbf("h { file_checksum = 0x1@CRC@; }", frames), "stoul"},
        {"frame length past the end", buildVbf(shortHeader, tooLong), exceedsAt(shortHeaderSize)},
        {"fewer than 10 bytes left", buildVbf(shortHeader, shortTail), exceedsAt(shortHeaderSize + frames.size())},
    };
    for (const Case &c : cases) {
        TempDir dir;
        VbfFile vbf;
        const Opened opened = openBytes(vbf, c.file, dir);
        EXPECT_EQ(opened.error, c.error) << c.name;
        EXPECT_FALSE(vbf.loaded) << c.name;
        EXPECT_TRUE(vbf.sections.empty()) << c.name;
    }
}

TEST(VbfReader, ConversionErrorsKeepTheirStandardTypes)
{
    TempDir dir;
    const Bytes frames = vbftest::framesOf(twoFrames());
    writeFile(dir / "bad.vbf", buildVbf("h { file_checksum = 0xZZ; }", frames));
    writeFile(dir / "big.vbf", buildVbf("h { file_checksum = 0x100000000; }", frames));
    VbfFile vbf;
    EXPECT_THROW(vbf.OpenFile(dir / "bad.vbf"), std::invalid_argument);
    EXPECT_THROW(vbf.OpenFile(dir / "big.vbf"), std::out_of_range);
}

TEST(VbfReader, OpenErrorsNameThePathAndCause)
{
    TempDir dir;
    VbfFile vbf;
    try {
        vbf.OpenFile(dir / "missing.vbf");
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Open VBF file error. '" + (dir / "missing.vbf").string() + "' No such file or directory");
    }
    try {
        vbf.OpenFile(dir.path());
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), "Open VBF file error. '" + dir.path().string() + "' Is a directory");
    }
    EXPECT_FALSE(vbf.loaded);
    EXPECT_EQ(vbf.fileName, "");
}

// `header` (ending in "}") padded with dashes before its last brace so that it takes `size` bytes in the file.
std::string paddedHeader(std::string header, size_t size, const Bytes &binary)
{
    const size_t built = buildVbf(header, binary).size() - binary.size();
    header.insert(header.size() - 1, std::string(size - built, '-'));
    return header;
}

TEST(VbfReader, ShortReadReportsBytesRead)
{
    const auto path = vbftest::fileThatReadsShort();
    if (!path)
        GTEST_SKIP() << "no file that reads short on this system";
    const size_t readable = readFile(*path).size();
    VbfFile vbf;
    try {
        vbf.OpenFile(*path);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Read VBF file error. Only " + std::to_string(readable) + " bytes could be read");
    }
    EXPECT_EQ(vbf.fileName, "");
}

TEST(VbfReader, WarnsAndGoesOn)
{
    const auto frames = twoFrames();
    const Bytes binary = vbftest::framesOf(frames);
    auto badFirst = frames;
    badFirst[0].crc16 = 0x1234;
    auto badSecond = frames;
    badSecond[1].crc16 = 0;
    const std::string header416 = paddedHeader("h { file_checksum = 0x@CRC@; // Bytes:    @BYTES@\n}", 416, binary);
    const std::string plain = "h { file_checksum = 0x@CRC@; }";
    const std::string offByOne = std::to_string(binary.size() - 20 + 1);
    const Bytes emptyFrameBad = vbftest::framesOf({{1, {}, 0}});

    struct Case {
        const char *name;
        Bytes file;
        std::string output;
    };
    const Case cases[] = {
        {"no byte-count entry", buildVbf(plain, frames), kNoByteCount},
        {"byte count off by one", buildVbf("h { file_checksum = 0x@CRC@; Bytes: " + offByOne + " }", frames),
         kByteCountMismatch},
        {"byte count beyond signed 32 bits", buildVbf("h { file_checksum = 0x@CRC@; Bytes: 4294967276 }", Bytes{}),
         kByteCountMismatch},
        {"byte count in any spacing is read", buildVbf("h { file_checksum = 0x@CRC@; Bytes:@BYTES@ }", frames), ""},
        {"bad first section CRC-16", buildVbf(header416, badFirst), "Warn. VBF section at 0x1a0 CRC16 mismatch\n"},
        {"bad second section CRC-16", buildVbf(header416, badSecond), "Warn. VBF section at 0x39a CRC16 mismatch\n"},
        {"empty binary data, checksum 0", bytesFromText("h { file_checksum = 0x0; // Bytes:    0 }"),
         kByteCountMismatch},
        {"no brace closes the header", bytesFromText("}{ file_checksum = 0x00000000; } {"), kNoByteCount},
        {"empty section with CRC-16 FFFF", buildVbf(plain, std::vector<Frame>{{1, {}, {}}}), kNoByteCount},
        {"empty section with CRC-16 0", buildVbf(plain, emptyFrameBad),
         std::string(kNoByteCount) + "Warn. VBF section at 0x21 CRC16 mismatch\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        VbfFile vbf;
        const Opened opened = openBytes(vbf, c.file, dir);
        EXPECT_EQ(opened.error, "") << c.name;
        EXPECT_EQ(opened.output, c.output) << c.name;
        EXPECT_TRUE(vbf.loaded) << c.name;
    }
}

TEST(VbfReader, FileWithoutClosingBraceIsAllHeader)
{
    TempDir dir;
    VbfFile vbf;
    const Bytes file = bytesFromText("{ file_checksum = 0x0;\n// Bytes:    1\n{ }");
    const Opened opened = openBytes(vbf, file, dir);
    ASSERT_EQ(opened.error, "");
    EXPECT_EQ(opened.output, kByteCountMismatch);
    EXPECT_EQ(vbf.asciiHeader, std::string(file.begin(), file.end()));
    EXPECT_EQ(vbf.contentLength, 0u);
    EXPECT_TRUE(vbf.sections.empty());
}

TEST(VbfReader, KeepsStoredCrc16OfBadSection)
{
    TempDir dir;
    auto frames = twoFrames();
    frames[1].crc16 = 0xBEEF;
    VbfFile vbf;
    const Opened opened = openBytes(vbf, buildVbf(kDefaultHeader, frames), dir);
    ASSERT_EQ(opened.error, "");
    ASSERT_EQ(vbf.sections.size(), 2u);
    EXPECT_EQ(vbf.sections[1]->crc16, 0xBEEF);
    EXPECT_EQ(vbf.sections[1]->data, frames[1].data);
}

TEST(VbfReader, FindsHeaderEndByBraceCounting)
{
    const Bytes frames = vbftest::framesOf({{5, {1, 2, 3}, {}}});
    struct Case {
        const char *name;
        std::string header;
    };
    const Case cases[] = {
        {"brace in a comment before the block", "// note {\nh { file_checksum = 0x@CRC@; }\n}"},
        {"closing brace first drives the count negative", "}} {{{ file_checksum = 0x@CRC@; }"},
        {"nested blocks", "h { a { b { } } file_checksum = 0x@CRC@; }"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        VbfFile vbf;
        const Bytes file = buildVbf(c.header, frames);
        const Opened opened = openBytes(vbf, file, dir);
        EXPECT_EQ(opened.error, "") << c.name;
        EXPECT_EQ(vbf.asciiHeader.size(), file.size() - frames.size()) << c.name;
        ASSERT_EQ(vbf.sections.size(), 1u) << c.name;
        EXPECT_EQ(vbf.sections[0]->data, (Bytes{1, 2, 3})) << c.name;
    }
}

TEST(VbfReader, ChecksumEntryForms)
{
    const Bytes frames = vbftest::framesOf({{5, {1, 2, 3}, {}}});
    char lower[16];
    std::snprintf(lower, sizeof lower, "%x", static_cast<unsigned>(vbftest::referenceCrc32(frames)));
    const char *const headers[] = {
        "h { file_checksum = 0x@CRC@; }",
        "h { file_checksum   =   0x0X@CRC@; }",      // the conversion accepts the "0X" in the capture
        "h { file_checksum = 0x@CRC@ UL; }",         // conversion stops at the blank
        "h { file_checksum = 0x@CRC@; // was 1; }",  // capture runs to the last ";"
    };
    for (const char *header : headers) {
        TempDir dir;
        VbfFile vbf;
        const Opened opened = openBytes(vbf, buildVbf(header, frames), dir);
        EXPECT_EQ(opened.error, "") << header;
    }
    // A 32-bit conversion takes "-n" as 2^32 - n, and only a magnitude beyond 32 bits as out of range.
    char negated[16];
    std::snprintf(negated, sizeof negated, "%x", 0u - static_cast<unsigned>(vbftest::referenceCrc32(frames)));
    const std::pair<std::string, std::string> cases[] = {
        {std::string("h { file_checksum = 0x") + lower + "; }", ""},
        {std::string("h { file_checksum = 0x -") + negated + "; }", ""},
        {"h { file_checksum = 0x-100000000; }", "stoul"},
    };
    for (const auto &[header, error] : cases) {
        TempDir dir;
        VbfFile vbf;
        EXPECT_EQ(openBytes(vbf, buildVbf(header, frames), dir).error, error) << header;
    }
}

TEST(VbfReader, OpensMoreThan256Frames)
{
    std::vector<Frame> frames;
    for (uint32_t i = 0; i < 300; ++i)
        frames.push_back({i * 16, Bytes(i % 5, static_cast<uint8_t>(i)), {}});
    TempDir dir;
    VbfFile vbf;
    ASSERT_EQ(openBytes(vbf, buildVbf(kDefaultHeader, frames), dir).error, "");
    ASSERT_EQ(vbf.sections.size(), 300u);
    VbfFile::SectionInfo info;
    ASSERT_EQ(vbf.GetSectionInfo(255, info), 0);
    EXPECT_EQ(info.address, 255u * 16);
    EXPECT_EQ(vbf.sections[299]->address, 299u * 16);
}

// A failed open after a successful one: the header members belong to the new file, the sections and
// `loaded` to the old one.
TEST(VbfReader, LateFailureKeepsPreviousSections)
{
    TempDir dir;
    VbfFile vbf;
    ASSERT_EQ(openBytes(vbf, buildVbf(kDefaultHeader, twoFrames()), dir).error, "");
    const Bytes badFrames = vbftest::framesOf({{9, {1}, {}}});
    Bytes truncated = buildVbf("other { file_checksum = 0x@CRC@; }", badFrames);
    truncated.pop_back();  // the CRC-16 is cut; the checksum no longer matches either
    const Bytes overrun = buildVbf("other { file_checksum = 0x@CRC@; }", Bytes(badFrames.begin(), badFrames.end() - 1));

    for (const Bytes &file : {truncated, overrun}) {
        writeFile(dir / "other.vbf", file);
        CoutCapture capture;
        EXPECT_THROW(vbf.OpenFile(dir / "other.vbf"), std::runtime_error);
        EXPECT_TRUE(vbf.loaded);
        EXPECT_EQ(vbf.fileName, "other.vbf");
        EXPECT_EQ(vbf.asciiHeader.rfind("other {", 0), 0u);
        ASSERT_EQ(vbf.sections.size(), 2u);
        EXPECT_EQ(vbf.sections[0]->address, 0x8000u);
    }
    EXPECT_EQ(vbf.contentLength, 10u);  // set from the new file before the frames are read
}
