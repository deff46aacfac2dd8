/*
 * Checks how VbfFile reads a text header followed by binary frames, from memory with OpenBuffer
 * and from disk with OpenFile. Most tests build a file image with buildVbf, open it and compare
 * the error text, the warnings and the resulting members with exact expected values. The helper
 * openBytes runs both readers over the same bytes, so a case given to it also checks that they
 * agree. Errors end an open and leave the object as it was, while warnings are reported and the
 * open goes on. Further tests cover pipes, devices, very big files and files that end early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "LimitedChild.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VbfFile.h"
#include "VbfFormat.h"
#include "VbfTestSupport.h"

using testsupport::bytesFromText;
using testsupport::errorOf;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using vbftest::buildVbf;
using vbftest::Bytes;
using vbftest::Frame;
using vbftest::kDefaultHeader;
using vbftest::twoFrames;
using vbftest::WarningLog;

namespace {

const char kMissingChecksum[] = "Parse VBF file error. ASCII header doesn't contain CRC32 checksum";
const char kNoHeader[] = "Parse VBF file error. There is no VBF header in the first 4194304 bytes";
// The reader's error for a checksum entry `header` over binary data whose CRC-32 is that of `binary`.
std::string crc32Mismatch(uint32_t header, const Bytes &binary)
{
    // The formatted text takes 41 characters and a terminator, so 64 bytes hold it for any two
    // values.
    char values[64];
    std::snprintf(values, sizeof values, " (header 0x%08X, computed 0x%08X)", static_cast<unsigned>(header),
                  static_cast<unsigned>(vbftest::referenceCrc32(binary)));
    return std::string("Parse VBF file error. Binary data CRC32 mismatch") + values;
}

// Pads to eight digits, because the error text repeats the digits as they stand in the header,
// leading zeros included.
std::string upperHex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}
// The line end belongs to the constant because WarningLog::text is compared as a whole, with each
// warning on its own line.
const char kNoByteCount[] = "Warn. VBF ascii header not contain content length\n";
const char kByteCountMismatch[] = "Warn. VBF ascii header content length and real content length mismatch\n";

struct Opened {
    std::string output;  // the warnings, each line followed by "\n"
    std::string error;   // what() of the exception, empty when OpenBuffer returned 0
};

// Opens `bytes` as the content of a file fw.vbf with `vbf` (OpenBuffer). The file reader, which reads a file frame
// by frame, must come to the same for the same bytes in a file: the same error, warnings, header and sections.
Opened openBytes(VbfFile &vbf, const Bytes &bytes)
{
    Opened result;
    {
        WarningLog log;
        // A return value other than 0 is a test failure of its own; an exception becomes the error
        // text.
        result.error = errorOf([&] { EXPECT_EQ(vbf.OpenBuffer(bytes, "fw.vbf", log.sink()), 0); });
        // The log is read after the open has ended, so warnings reported before an exception are
        // kept too.
        result.output = log.text();
    }
    TempDir dir;
    writeFile(dir / "fw.vbf", bytes);
    // A new object for every call, unlike vbf, which may still hold a file from an earlier open.
    VbfFile fromFile;
    WarningLog fileLog;
    EXPECT_EQ(errorOf([&] { fromFile.OpenFile(dir / "fw.vbf", fileLog.sink()); }), result.error);
    EXPECT_EQ(fileLog.text(), result.output);
    // After a failed open the two objects may differ rightly: vbf keeps what it held before, while
    // fromFile is still empty.
    if (result.error.empty()) {
        EXPECT_EQ(fromFile.asciiHeader, vbf.asciiHeader);
        EXPECT_EQ(fromFile.contentLength, vbf.contentLength);
        EXPECT_EQ(fromFile.headerCrc32, vbf.headerCrc32);
        EXPECT_EQ(fromFile.sections.size(), vbf.sections.size());
        // A differing section count is reported above without ending the function, so the loop
        // stops at the shorter list to stay within both.
        for (size_t i = 0; i < std::min(fromFile.sections.size(), vbf.sections.size()); ++i) {
            EXPECT_EQ(fromFile.sections[i]->address, vbf.sections[i]->address);
            EXPECT_EQ(fromFile.sections[i]->data, vbf.sections[i]->data);
            EXPECT_EQ(fromFile.sections[i]->crc16, vbf.sections[i]->crc16);
        }
    }
    return result;
}

}  // namespace

TEST(VbfReader, OpensValidFileIntoModel)
{
    TempDir dir;
    const auto frames = twoFrames();
    const Bytes file = buildVbf(kDefaultHeader, frames);
    writeFile(dir / "fw.vbf", file);
    VbfFile vbf;
    WarningLog log;
    ASSERT_EQ(vbf.OpenFile(dir / "fw.vbf", log.sink()), 0);
    EXPECT_EQ(log.text(), "");

    const Bytes binary = vbftest::framesOf(frames);
    // The built file is the header followed directly by the frames, so the header size is what
    // remains. It can't be taken from kDefaultHeader, whose placeholders change length when they
    // are filled in.
    const size_t headerSize = file.size() - binary.size();
    EXPECT_TRUE(vbf.loaded);
    EXPECT_EQ(vbf.fileName, "fw.vbf");
    EXPECT_EQ(vbf.fileSize, static_cast<int32_t>(file.size()));
    EXPECT_EQ(vbf.headerCrc32, vbftest::referenceCrc32(binary));
    // contentLength is the real number of binary bytes, not the number written in the header,
    // which is smaller by VbfFormat::kByteCountBias.
    EXPECT_EQ(vbf.contentLength, binary.size());
    EXPECT_EQ(vbf.asciiHeader, std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headerSize)));
    // The header includes its closing brace, and the first frame starts at the very next byte.
    EXPECT_EQ(vbf.asciiHeader.back(), '}');
    ASSERT_EQ(vbf.sections.size(), 2u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(vbf.sections[i]->address, frames[i].address);
        EXPECT_EQ(vbf.sections[i]->length, frames[i].data.size());
        EXPECT_EQ(vbf.sections[i]->data, frames[i].data);
        EXPECT_EQ(vbf.sections[i]->crc16, vbftest::referenceCrc16(frames[i].data));
    }
    // Nothing was changed since the open, so the CRC-32 the model computes must still be the one
    // in the header.
    EXPECT_EQ(vbf.calcCRC32(), vbf.headerCrc32);
}

// `header` (ending in "}") padded with dashes before its last brace so that it takes `size` bytes in the file.
std::string paddedHeader(std::string header, size_t size, const Bytes &binary)
{
    // The size is measured on a built file because buildVbf replaces the placeholders: "h {
    // file_checksum = 0x@CRC@; }" has 30 characters but takes 33 bytes, so a size of 65536 needs
    // 65503 dashes. The size asked for must not be below the built size, or the unsigned
    // subtraction wraps. Dashes are neither braces nor semicolons, so they move neither the
    // header's end nor the end of the checksum capture.
    const size_t built = buildVbf(header, binary).size() - binary.size();
    header.insert(header.size() - 1, std::string(size - built, '-'));
    return header;
}

TEST(VbfReader, RejectsBrokenFiles)
{
    const Bytes frames = vbftest::framesOf(twoFrames());
    const std::string shortHeader = "h { file_checksum = 0x@CRC@; }";
    // The five characters of @CRC@ become eight hexadecimal digits: 30 - 5 + 8 = 33, the file
    // offset of the first frame.
    const size_t shortHeaderSize = shortHeader.size() - 5 + 8;
    Bytes tooLong = vbftest::framesOf({{1, {1, 2, 3}, {}}});
    // A frame is a 4-byte address, a 4-byte length, the data and a 2-byte CRC-16. Byte 7 is the
    // lowest byte of the length, so the frame now claims 14 bytes where 13 exist.
    tooLong[7] = 4;  // length field one byte beyond the data and CRC-16 that follow
    Bytes shortTail = frames;
    shortTail.insert(shortTail.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});  // fewer than 10 bytes after the last frame
    // The offset counts from the start of the file, not of the binary data, and is printed in
    // lower case without leading zeros: 33 gives 0x21.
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
    // The cases also fix the order of the checks. The CRC-32 is compared before a frame past the
    // end is reported, so a file with both faults gives the mismatch. The last two cases are one
    // byte apart: exactly 4 MiB without a brace counts as header and fails on the missing
    // checksum, one byte more gives the header error.
    const Case cases[] = {
        {"empty file", {}, kMissingChecksum},
        {"no checksum entry", buildVbf("header { sw = 1; }", frames), kMissingChecksum},
        {"checksum entry behind the header", buildVbf("h { }\nfile_checksum = 0x@CRC@;", frames), kMissingChecksum},
        {"checksum wrong", buildVbf("h { file_checksum = 0x12345678; }", frames), crc32Mismatch(0x12345678, frames)},
        {"checksum wrong and a frame past the end", buildVbf("h { file_checksum = 0x12345678; }", tooLong),
         crc32Mismatch(0x12345678, tooLong)},
        {"checksum not hexadecimal", buildVbf("h { file_checksum = 0xZZ; }", frames),
         "file_checksum value is not a hexadecimal number"},
        {"checksum beyond 32 bits", buildVbf("h { file_checksum = 0x1@CRC@; }", frames),
         "file_checksum value 0x1" + upperHex(vbftest::referenceCrc32(frames)) + " is wider than 32 bits"},
        {"frame length past the end", buildVbf(shortHeader, tooLong), exceedsAt(shortHeaderSize)},
        {"fewer than 10 bytes left", buildVbf(shortHeader, shortTail), exceedsAt(shortHeaderSize + frames.size())},
        // The end of the header is looked for in the first 4 MiB only; a file of no more is header when no brace
        // ends one.
        {"header one byte longer than 4 MiB",
         buildVbf(paddedHeader("h { file_checksum = 0x@CRC@; }", VbfFormat::kMaxHeaderSize + 1, frames), frames),
         kNoHeader},
        {"4 MiB and a byte of zeros", Bytes(VbfFormat::kMaxHeaderSize + 1, 0), kNoHeader},
        {"4 MiB of zeros", Bytes(VbfFormat::kMaxHeaderSize, 0), kMissingChecksum},
    };
    for (const Case &c : cases) {
        // Each case starts with a fresh object, so a failed open must leave the members at their
        // initial values.
        VbfFile vbf;
        const Opened opened = openBytes(vbf, c.file);
        EXPECT_EQ(opened.error, c.error) << c.name;
        EXPECT_FALSE(vbf.loaded) << c.name;
        EXPECT_TRUE(vbf.sections.empty()) << c.name;
        EXPECT_EQ(vbf.fileName, "") << c.name;
        EXPECT_EQ(vbf.asciiHeader, "") << c.name;
    }
}

TEST(VbfReader, ConversionErrorsKeepTheirStandardTypes)
{
    const Bytes frames = vbftest::framesOf(twoFrames());
    VbfFile vbf;
    // Both types derive from std::logic_error, so a handler for std::runtime_error would miss
    // them. The second value, 2^32, is the smallest that does not fit into 32 bits.
    EXPECT_THROW(vbf.OpenBuffer(buildVbf("h { file_checksum = 0xZZ; }", frames), "bad.vbf"), std::invalid_argument);
    EXPECT_THROW(vbf.OpenBuffer(buildVbf("h { file_checksum = 0x100000000; }", frames), "big.vbf"), std::out_of_range);
}

// A pipe or a device is refused before a byte is read: the reader would wait for the pipe's writer, or never end.
TEST(VbfReader, OpenErrorsNameThePathAndCause)
{
    TempDir dir;
    const auto pipe = testsupport::makePipe(dir / "pipe.vbf");
    const struct {
        std::filesystem::path file;
        std::string cause;
    } cases[] = {
        {dir / "missing.vbf", "No such file or directory"},
        {dir.path(), "Is a directory"},
        {pipe, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
    };
    // If a check for regular files were lost, the open would hang rather than fail, so the
    // watchdog covers the whole loop.
    const testsupport::Watchdog watchdog(30);
    for (const auto &c : cases) {
        VbfFile vbf;
        EXPECT_EQ(errorOf<std::runtime_error>([&] { vbf.OpenFile(c.file); }),
                  "Open VBF file error. '" + c.file.string() + "' " + c.cause);
        EXPECT_FALSE(vbf.loaded);
        EXPECT_EQ(vbf.fileName, "");
    }
}

// Resource test: a big file that is no VBF file is refused after the 4 MiB the header may take, not read whole.
TEST(VbfReader, BigFileThatIsNoVbfIsNotReadWhole)
{
    TempDir dir;
    // The ull suffix is needed: 3 << 30 does not fit into a 32-bit int. The result is 3 GiB of
    // zeros, without a brace that could end a header.
    const auto zeros = testsupport::writeSparseFile(dir / "zeros.vbf", {}, 3ull << 30);
    // The limits are built from 16 MiB, four times the longest header and a small part of the
    // file, and the child must still come back with the normal error text.
    EXPECT_EQ(testsupport::runInLimitedChild(testsupport::ChildLimits::smallWork(16u << 20, 1),
                                             [&] {
                                                 VbfFile vbf;
                                                 return errorOf([&] { vbf.OpenFile(zeros); });
                                             }),
              kNoHeader);
}

TEST(VbfReader, ShortReadReportsBytesRead)
{
    const auto path = testsupport::fileThatReadsShort();
    if (!path)
        GTEST_SKIP() << "no file that reads short on this system";
    // The expected number is found by reading the same file to its end first, since it depends on
    // the system and can't be written down here.
    const size_t readable = readFile(*path).size();
    VbfFile vbf;
    try {
        vbf.OpenFile(*path);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Read VBF file error. Only " + std::to_string(readable) + " bytes could be read");
    }
    // The name must not be set before the content has been read completely.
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
    // A header of 416 bytes puts the first frame at 0x1a0. The second warning expects 0x39a, which
    // is 922, so the first frame takes 506 bytes: 496 of data and 10 around them.
    const std::string header416 = paddedHeader("h { file_checksum = 0x@CRC@; // Bytes:    @BYTES@\n}", 416, binary);
    const std::string plain = "h { file_checksum = 0x@CRC@; }";
    // The count a header should carry is the binary size minus the bias; this one is too high by
    // 1.
    const std::string offByOne = std::to_string(binary.size() - VbfFormat::kByteCountBias + 1);
    // The CRC-16 of no data is 0xFFFF, so a stored 0 is wrong even for an empty section. Where the
    // third field is {}, the frame gets its right CRC-16.
    const Bytes emptyFrameBad = vbftest::framesOf({{1, {}, 0}});
    const Bytes oneFrame = vbftest::framesOf({{1, {1, 2, 3, 4, 5}, {}}});  // 15 bytes of binary data

    struct Case {
        const char *name;
        Bytes file;
        std::string output;
    };
    // With a bias of 20, no binary data gives 0 - 20, which wraps to 4294967276, and 15 bytes give
    // 15 - 20, which wraps to 4294967291. 8589934572 equals the first of these modulo 2^32 but
    // must not match, as the comparison does not reduce the header's number. For the same reason a
    // plain 0 is a mismatch when there is no binary data.
    const Case cases[] = {
        {"no byte-count entry", buildVbf(plain, frames), kNoByteCount},
        {"byte count off by one", buildVbf("h { file_checksum = 0x@CRC@; Bytes: " + offByOne + " }", frames),
         kByteCountMismatch},
        // The writer computes the count modulo 2^32: binary data shorter than 20 bytes wraps it (as a file of more
        // than 2 GiB goes beyond a signed 32-bit count).
        {"byte count wrapped by the writer", buildVbf("h { file_checksum = 0x@CRC@; Bytes: 4294967276 }", Bytes{}), ""},
        {"byte count wrapped, one frame", buildVbf("h { file_checksum = 0x@CRC@; Bytes: 4294967291 }", oneFrame), ""},
        {"byte count beyond 32 bits", buildVbf("h { file_checksum = 0x@CRC@; Bytes: 8589934572 }", Bytes{}),
         kByteCountMismatch},
        {"byte count wrapped wrongly", buildVbf("h { file_checksum = 0x@CRC@; Bytes: 4294967275 }", Bytes{}),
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
        VbfFile vbf;
        const Opened opened = openBytes(vbf, c.file);
        EXPECT_EQ(opened.error, "") << c.name;
        EXPECT_EQ(opened.output, c.output) << c.name;
        // A warning does not stop the open: the file counts as loaded in every case here.
        EXPECT_TRUE(vbf.loaded) << c.name;
    }
}

TEST(VbfReader, FileWithoutClosingBraceIsAllHeader)
{
    VbfFile vbf;
    // The braces count 1, 2, 1 and don't come back to 0, so no binary data is left. The checksum 0
    // is right because the CRC-32 of no bytes is 0, and the byte count 1 is wrong because the
    // wrapped 4294967276 would be due.
    const Bytes file = bytesFromText("{ file_checksum = 0x0;\n// Bytes:    1\n{ }");
    const Opened opened = openBytes(vbf, file);
    ASSERT_EQ(opened.error, "");
    EXPECT_EQ(opened.output, kByteCountMismatch);
    EXPECT_EQ(vbf.asciiHeader, std::string(file.begin(), file.end()));
    EXPECT_EQ(vbf.contentLength, 0u);
    EXPECT_TRUE(vbf.sections.empty());
}

TEST(VbfReader, KeepsStoredCrc16OfBadSection)
{
    auto frames = twoFrames();
    // The stored value must survive as it is, not be replaced by the computed one. The file still
    // opens because the header's CRC-32 is taken over the frames with the bad CRC-16 in them.
    frames[1].crc16 = 0xBEEF;
    VbfFile vbf;
    const Opened opened = openBytes(vbf, buildVbf(kDefaultHeader, frames));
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
    // The header ends at the closing brace that brings the count back to 0. For "}} {{{ ... }" the
    // count goes -2, then -1, 0, 1, and 0 at the last brace; the 0 reached by an opening brace in
    // between ends nothing. The brace in the comment counts like any other, which is why that
    // header needs a second closing brace.
    const Case cases[] = {
        {"brace in a comment before the block", "// note {\nh { file_checksum = 0x@CRC@; }\n}"},
        {"closing brace first drives the count negative", "}} {{{ file_checksum = 0x@CRC@; }"},
        {"nested blocks", "h { a { b { } } file_checksum = 0x@CRC@; }"},
        // The file reader takes the header in pieces of 64 KiB: the end at a piece's last byte, right behind it, and
        // pieces later.
        {"header of 65536 bytes", paddedHeader("h { file_checksum = 0x@CRC@; }", 65536, frames)},
        {"header of 65537 bytes", paddedHeader("h { file_checksum = 0x@CRC@; }", 65537, frames)},
        {"header of 200000 bytes", paddedHeader("h { file_checksum = 0x@CRC@; }", 200000, frames)},
        {"header of 4 MiB", paddedHeader("h { file_checksum = 0x@CRC@; }", VbfFormat::kMaxHeaderSize, frames)},
    };
    for (const Case &c : cases) {
        VbfFile vbf;
        const Bytes file = buildVbf(c.header, frames);
        const Opened opened = openBytes(vbf, file);
        EXPECT_EQ(opened.error, "") << c.name;
        // Here frames holds serialised bytes, so the difference is the exact header size, and a
        // boundary wrong by one byte shows at once.
        EXPECT_EQ(vbf.asciiHeader.size(), file.size() - frames.size()) << c.name;
        ASSERT_EQ(vbf.sections.size(), 1u) << c.name;
        EXPECT_EQ(vbf.sections[0]->data, (Bytes{1, 2, 3})) << c.name;
    }
}

TEST(VbfReader, ChecksumEntryForms)
{
    const Bytes frames = vbftest::framesOf({{5, {1, 2, 3}, {}}});
    // buildVbf fills in the checksum itself, so the lower-case form is prepared here and put into
    // the header as plain text.
    char lower[16];
    std::snprintf(lower, sizeof lower, "%x", static_cast<unsigned>(vbftest::referenceCrc32(frames)));
    // In the last form the capture is the eight digits followed by "; // was 1"; the conversion
    // stops at the first semicolon, so the old value in the comment has no effect.
    const char *const headers[] = {
        "h { file_checksum = 0x@CRC@; }",
        "h { file_checksum   =   0x0X@CRC@; }",      // the conversion accepts the "0X" in the capture
        "h { file_checksum = 0x@CRC@ UL; }",         // conversion stops at the blank
        "h { file_checksum = 0x@CRC@; // was 1; }",  // capture runs to the last ";"
    };
    for (const char *header : headers) {
        VbfFile vbf;
        const Opened opened = openBytes(vbf, buildVbf(header, frames));
        EXPECT_EQ(opened.error, "") << header;
    }
    // A 32-bit conversion takes "-n" as 2^32 - n, and only a magnitude beyond 32 bits as out of range.
    char negated[16];
    // The unsigned subtraction gives 2^32 minus the checksum, so that reading it back with a minus
    // sign yields the checksum again. For a checksum of 1 the header would hold -ffffffff, and
    // 2^32 - 0xffffffff is 1.
    std::snprintf(negated, sizeof negated, "%x", 0u - static_cast<unsigned>(vbftest::referenceCrc32(frames)));
    // The blank in front of the sign is skipped by the conversion. The error texts show the number
    // in a uniform form: the sign goes before 0x, and blanks and a second 0X from the capture are
    // dropped.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("h { file_checksum = 0x") + lower + "; }", ""},
        {std::string("h { file_checksum = 0x -") + negated + "; }", ""},
        {"h { file_checksum = 0x-100000000; }", "file_checksum value -0x100000000 is wider than 32 bits"},
        {"h { file_checksum = 0x 0X15125455E; }", "file_checksum value 0x15125455E is wider than 32 bits"},
    };
    for (const auto &[header, error] : cases) {
        VbfFile vbf;
        EXPECT_EQ(openBytes(vbf, buildVbf(header, frames)).error, error) << header;
    }
}

TEST(VbfReader, OpensMoreThan256Frames)
{
    std::vector<Frame> frames;
    // Data sizes run from 0 to 4 in turn, so empty sections are included and a wrong step from one
    // frame to the next would spoil the addresses that follow.
    for (uint32_t i = 0; i < 300; ++i)
        frames.push_back({i * 16, Bytes(i % 5, static_cast<uint8_t>(i)), {}});
    VbfFile vbf;
    ASSERT_EQ(openBytes(vbf, buildVbf(kDefaultHeader, frames)).error, "");
    ASSERT_EQ(vbf.sections.size(), 300u);
    VbfFile::SectionInfo info;
    // 255 is the highest index that fits into one byte; the direct look at section 299 goes beyond
    // that.
    ASSERT_EQ(vbf.GetSectionInfo(255, info), 0);
    EXPECT_EQ(info.address, 255u * 16);
    EXPECT_EQ(vbf.sections[299]->address, 299u * 16);
}

// A failed open after a successful one leaves every member of the first file, so a later save writes exactly
// that file again; the warnings of the failed file have been reported all the same.
TEST(VbfReader, FailedOpenLeavesObjectAsItWas)
{
    TempDir dir;
    const Bytes first = buildVbf(kDefaultHeader, twoFrames());
    const Bytes badFrames = vbftest::framesOf({{9, {1}, {}}});
    Bytes truncated = buildVbf("other { file_checksum = 0x@CRC@; }", badFrames);
    truncated.pop_back();  // the CRC-16 is cut; the checksum no longer matches either
    // The last byte is cut before buildVbf computes the checksum, so the CRC-32 matches and
    // reading gets as far as the frames. The first frame gives its CRC-16 warning, then the second
    // one runs past the end.
    Bytes badCrcThenCut = vbftest::framesOf({{9, {1}, 0x1234}, {9, {1, 2}, {}}});
    badCrcThenCut.pop_back();
    struct Case {
        const char *name;
        Bytes file;
        std::string output;
    };
    // The expected warnings show how far each open came: nothing before the checksum value is
    // read, then the byte count, then the CRC-32 and the frames. In the fourth case the cut is
    // made before the build, so unlike the third it passes the CRC-32 check.
    const Case cases[] = {
        {"no checksum entry", bytesFromText("other { }"), ""},
        {"checksum not hexadecimal", buildVbf("other { file_checksum = 0xZZ; }", badFrames), ""},
        {"CRC-32 mismatch", truncated, "Warn. VBF ascii header not contain content length\n"},
        {"frame past the end",
         buildVbf("other { file_checksum = 0x@CRC@; }", Bytes(badFrames.begin(), badFrames.end() - 1)),
         "Warn. VBF ascii header not contain content length\n"},
        {"frame past the end behind a bad CRC-16", buildVbf("o { file_checksum = 0x@CRC@; }", badCrcThenCut),
         "Warn. VBF ascii header not contain content length\nWarn. VBF section at 0x21 CRC16 mismatch\n"},
    };
    for (const Case &c : cases) {
        VbfFile vbf;
        ASSERT_EQ(openBytes(vbf, first).error, "") << c.name;
        const Opened failed = openBytes(vbf, c.file);
        EXPECT_NE(failed.error, "") << c.name;
        EXPECT_EQ(failed.output, c.output) << c.name;
        EXPECT_TRUE(vbf.loaded) << c.name;
        EXPECT_EQ(vbf.fileName, "fw.vbf") << c.name;
        EXPECT_EQ(vbf.fileSize, static_cast<int32_t>(first.size())) << c.name;
        // Searching backwards from position 0 tests for a prefix. The failing headers begin with
        // "o", so a header taken over by mistake would show.
        EXPECT_EQ(vbf.asciiHeader.rfind("vbf_version", 0), 0u) << c.name;
        EXPECT_EQ(vbf.contentLength, vbftest::framesOf(twoFrames()).size()) << c.name;
        EXPECT_EQ(vbf.headerCrc32, vbftest::referenceCrc32(vbftest::framesOf(twoFrames()))) << c.name;
        ASSERT_EQ(vbf.sections.size(), 2u) << c.name;
        EXPECT_EQ(vbf.sections[0]->address, 0x8000u) << c.name;
        // Saving covers the whole state at once: a header, address, data byte or CRC-16 changed by
        // the failed open would make the result differ from the first file.
        Bytes saved;
        ASSERT_EQ(vbf.SaveToVector(saved), 0) << c.name;
        EXPECT_EQ(saved, first) << c.name;
    }
    // The same for the file reader's own failures.
    VbfFile vbf;
    ASSERT_EQ(openBytes(vbf, first).error, "");
    // A missing file fails before any byte is read, a path that openBytes does not reach because
    // it always writes its file first.
    EXPECT_NE(errorOf([&] { vbf.OpenFile(dir / "missing.vbf"); }), "");
    EXPECT_EQ(vbf.fileName, "fw.vbf");
    EXPECT_EQ(vbf.sections.size(), 2u);
}

// The file reader gives what the in-memory reader gives for the file's bytes and name.
TEST(VbfReader, FileAndBufferOpenAlike)
{
    TempDir dir;
    auto frames = twoFrames();
    // The wrong CRC-16 and the missing byte-count entry make both readers warn, so the comparison
    // of the logs is not one of two empty texts.
    frames[0].crc16 = 1;
    const Bytes file = buildVbf("h { file_checksum = 0x@CRC@; }", frames);
    writeFile(dir / "fw.vbf", file);
    VbfFile fromFile;
    VbfFile fromBuffer;
    WarningLog fileLog;
    WarningLog bufferLog;
    ASSERT_EQ(fromFile.OpenFile(dir / "fw.vbf", fileLog.sink()), 0);
    ASSERT_EQ(fromBuffer.OpenBuffer(file, "fw.vbf", bufferLog.sink()), 0);
    EXPECT_EQ(fileLog.text(), bufferLog.text());
    // The name and size are compared here because openBytes does not compare them.
    EXPECT_EQ(fromFile.fileName, fromBuffer.fileName);
    EXPECT_EQ(fromFile.fileSize, fromBuffer.fileSize);
    EXPECT_EQ(fromFile.asciiHeader, fromBuffer.asciiHeader);
    ASSERT_EQ(fromFile.sections.size(), fromBuffer.sections.size());
    EXPECT_EQ(fromFile.sections[0]->crc16, 1);
    EXPECT_EQ(fromFile.sections[1]->data, fromBuffer.sections[1]->data);
}

// Without a sink the reader prints each warning as a line on standard output; the sink of one open takes that
// open's warnings only.
TEST(VbfReader, WarningsGoToStandardOutputUnlessASinkTakesThem)
{
    // The header has no byte-count entry and the frames are good, so each open gives exactly one
    // warning.
    const Bytes file = buildVbf("h { file_checksum = 0x@CRC@; }", twoFrames());
    std::ostringstream printed;
    std::vector<std::string> taken;
    VbfFile vbf;
    // The old buffer must be put back before printed is destroyed, or std::cout would keep a
    // dangling pointer. The opens run inside errorOf so that an exception becomes text and the
    // restoring line is still reached.
    std::streambuf *const previous = std::cout.rdbuf(printed.rdbuf());
    const std::string error = errorOf([&] {
        vbf.OpenBuffer(file, "a.vbf");
        vbf.OpenBuffer(file, "b.vbf", [&taken](const std::string &line) { taken.push_back(line); });
        vbf.OpenBuffer(file, "c.vbf");
    });
    std::cout.rdbuf(previous);
    // The check waits until standard output is restored, because a failed ASSERT leaves the test
    // at once.
    ASSERT_EQ(error, "");
    // Two lines, from a.vbf and c.vbf: the sink given for b.vbf neither lets its warning through
    // nor stays in place for the next open.
    EXPECT_EQ(printed.str(), std::string(kNoByteCount) + kNoByteCount);
    // A sink gets the warning without a line end; the reader adds one only when it prints.
    EXPECT_EQ(taken, std::vector<std::string>{"Warn. VBF ascii header not contain content length"});
}
