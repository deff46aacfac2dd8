#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Opens `file` (written as in.vbf) and expects no warnings.
void openClean(VbfFile &vbf, const TempDir &dir, const Bytes &file)
{
    writeFile(dir / "in.vbf", file);
    WarningLog capture;
    ASSERT_EQ(vbf.OpenFile(dir / "in.vbf", capture.sink()), 0);
    ASSERT_EQ(capture.text(), "");
}

std::string header(const Bytes &file, size_t binarySize)
{
    return std::string(file.begin(), file.end() - static_cast<std::ptrdiff_t>(binarySize));
}

}  // namespace

TEST(VbfSections, IndexOutOfRangeChangesNothing)
{
    TempDir dir;
    VbfFile vbf;
    openClean(vbf, dir, buildVbf(kDefaultHeader, std::vector<Frame>{{7, Bytes(20, 2), {}}}));
    Bytes out{9, 9};
    VbfFile::SectionInfo info{3, 4};
    EXPECT_EQ(vbf.GetSectionRaw(1, out), -1);
    EXPECT_EQ(vbf.GetSectionInfo(1, info), -1);
    EXPECT_EQ(vbf.ReplaceSectionRaw(1, {5}), -1);
    EXPECT_EQ(vbf.ReplaceSectionRaw(1, Bytes{5}, 0x1234), -1);
    EXPECT_EQ(out, (Bytes{9, 9}));
    EXPECT_EQ(info.address, 3u);
    EXPECT_EQ(info.length, 4u);
    EXPECT_EQ(vbf.contentLength, 30u);

    ASSERT_EQ(vbf.GetSectionRaw(0, out), 0);
    EXPECT_EQ(out, Bytes(20, 2));
    ASSERT_EQ(vbf.GetSectionInfo(0, info), 0);
    EXPECT_EQ(info.address, 7u);
    EXPECT_EQ(info.length, 20u);

    VbfFile empty;
    EXPECT_EQ(empty.GetSectionRaw(0, out), -1);
    EXPECT_EQ(empty.calcCRC32(), 0u);
}

TEST(VbfSections, ReplaceUpdatesLengthsAndChecksums)
{
    TempDir dir;
    VbfFile vbf;
    const auto frames = twoFrames();
    openClean(vbf, dir, buildVbf(kDefaultHeader, frames));
    const uint32_t before = vbf.contentLength;

    const Bytes same = vbftest::pattern(496, 9);
    ASSERT_EQ(vbf.ReplaceSectionRaw(0, same), 0);
    EXPECT_EQ(vbf.contentLength, before);
    EXPECT_EQ(vbf.sections[0]->data, same);
    EXPECT_EQ(vbf.sections[0]->crc16, vbftest::referenceCrc16(same));
    EXPECT_EQ(vbf.sections[0]->address, 0x8000u);

    const Bytes longer = vbftest::pattern(596, 9);
    ASSERT_EQ(vbf.ReplaceSectionRaw(0, longer), 0);
    EXPECT_EQ(vbf.contentLength, before + 100);
    EXPECT_EQ(vbf.sections[0]->length, 596u);

    ASSERT_EQ(vbf.ReplaceSectionRaw(1, {}), 0);
    EXPECT_EQ(vbf.sections[1]->length, 0u);
    EXPECT_EQ(vbf.sections[1]->crc16, 0xFFFF);
    EXPECT_EQ(vbf.contentLength, before + 100 - 37);

    // The saved file carries the new frames, a byte count grown accordingly, and opens without warnings.
    ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0);
    const Bytes binary = vbftest::framesOf({{0x8000, longer, {}}, {0x20000000, {}, {}}});
    EXPECT_EQ(readFile(dir / "out.vbf"), buildVbf(kDefaultHeader, binary));
    EXPECT_EQ(vbf.headerCrc32, vbftest::referenceCrc32(binary));
    VbfFile reopened;
    WarningLog capture;
    EXPECT_EQ(reopened.OpenFile(dir / "out.vbf", capture.sink()), 0);
    EXPECT_EQ(capture.text(), "");

    // A CRC-16 given with the data (one a data format defines over another form of it) is written as given.
    ASSERT_EQ(vbf.ReplaceSectionRaw(1, Bytes{1, 2}, 0xBEEF), 0);
    EXPECT_EQ(vbf.contentLength, before + 100 - 35);
    Bytes saved;
    ASSERT_EQ(vbf.SaveToVector(saved), 0);
    EXPECT_EQ(saved, buildVbf(kDefaultHeader, std::vector<Frame>{{0x8000, longer, {}}, {0x20000000, {1, 2}, 0xBEEF}}));
}

TEST(VbfSave, UnchangedFileRoundTripsByteForByte)
{
    TempDir dir;
    auto frames = twoFrames();
    frames[1].crc16 = 0x0BAD;  // a wrong stored CRC-16 is written back as it was
    const Bytes file = buildVbf(kDefaultHeader, frames);
    VbfFile vbf;
    writeFile(dir / "in.vbf", file);
    WarningLog capture;
    ASSERT_EQ(vbf.OpenFile(dir / "in.vbf", capture.sink()), 0);
    ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0);
    EXPECT_EQ(readFile(dir / "out.vbf"), file);
    ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0);
    EXPECT_EQ(readFile(dir / "out.vbf"), file);
}

// How the save rewrites the two header entries, everything else kept.
TEST(VbfSave, RewritesHeaderEntries)
{
    const Bytes binary = vbftest::framesOf(twoFrames());
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(vbftest::referenceCrc32(binary)));
    std::string lower = crc;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(c));
    const std::string count = std::to_string(binary.size() - VbfFormat::kByteCountBias);
    const std::string crcText = crc;

    struct Case {
        const char *name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"lower-case digits", "h { file_checksum = 0x" + lower + "; }", "h { file_checksum = 0x" + crcText + "; }"},
        {"short value gains zeros", "h { file_checksum = 0x" + lower.substr(lower.find_first_not_of('0')) + "; }",
         "h { file_checksum = 0x" + crcText + "; }"},
        {"text up to the last ';' is replaced", "h { file_checksum = 0x" + lower + "; x; }",
         "h { file_checksum = 0x" + crcText + "; }"},
        {"old text elsewhere replaced too", "h { // was " + lower + "\nfile_checksum = 0x" + lower + "; }",
         "h { // was " + crcText + "\nfile_checksum = 0x" + crcText + "; }"},
        {"elsewhere only as a whole value",
         "h { // was 0x" + lower + ", not 0x" + lower + "00, x" + lower + " or " + lower + "_1\nfile_checksum = 0x" +
             lower + "; }",
         "h { // was 0x" + crcText + ", not 0x" + lower + "00, x" + lower + " or " + lower + "_1\nfile_checksum = 0x" +
             crcText + "; }"},
        {"byte count rewritten", "h { file_checksum = 0x" + crcText + "; // Bytes:    1 }",
         "h { file_checksum = 0x" + crcText + "; // Bytes:    " + count + " }"},
        {"byte count with two blanks kept", "h { file_checksum = 0x" + crcText + "; // Bytes:  " + count + " }",
         "h { file_checksum = 0x" + crcText + "; // Bytes:  " + count + " }"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        VbfFile vbf;
        Bytes file = bytesFromText(c.before);
        file.insert(file.end(), binary.begin(), binary.end());
        writeFile(dir / "in.vbf", file);
        WarningLog capture;
        ASSERT_EQ(errorOf([&] { vbf.OpenFile(dir / "in.vbf", capture.sink()); }), "") << c.name;
        ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0) << c.name;
        EXPECT_EQ(vbf.asciiHeader, c.after) << c.name;
        EXPECT_EQ(header(readFile(dir / "out.vbf"), binary.size()), c.after) << c.name;

        // The in-memory form updates the entries the same way (from the original header, too).
        VbfFile again;
        WarningLog againLog;
        ASSERT_EQ(errorOf([&] { again.OpenFile(dir / "in.vbf", againLog.sink()); }), "") << c.name;
        Bytes inMemory;
        ASSERT_EQ(again.SaveToVector(inMemory), 0) << c.name;
        EXPECT_EQ(inMemory, readFile(dir / "out.vbf")) << c.name;
    }
}

// Binary data shorter than 20 bytes wraps the byte count; the file still opens, without a warning.
TEST(VbfSave, WrappedByteCountOpensAgain)
{
    TempDir dir;
    VbfFile vbf;
    openClean(vbf, dir, buildVbf(kDefaultHeader, std::vector<Frame>{{1, Bytes(30, 1), {}}}));
    ASSERT_EQ(vbf.ReplaceSectionRaw(0, {1, 2, 3}), 0);
    ASSERT_EQ(vbf.SaveToFile(dir / "out.vbf"), 0);
    EXPECT_NE(vbf.asciiHeader.find("// Bytes:    4294967289\r\n"), std::string::npos);
    VbfFile reopened;
    WarningLog capture;
    EXPECT_EQ(reopened.OpenFile(dir / "out.vbf", capture.sink()), 0);
    // The reader compares modulo 2^32, as the writer counts: the wrapped count is right.
    EXPECT_EQ(capture.text(), "");
}

TEST(VbfSave, FailuresLeaveTargetAsItWas)
{
    TempDir dir;
    VbfFile vbf;
    openClean(vbf, dir, buildVbf(kDefaultHeader, twoFrames()));
    const Bytes old = bytesFromText("old content");

    // No header: nothing is written.
    VbfFile empty;
    EXPECT_EQ(errorOf([&] { empty.SaveToFile(dir / "new.vbf"); }),
              "Save VBF error. ASCII header not contain CRC32 checksum");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.vbf"));

    const auto missing = dir / "no" / "out.vbf";
    EXPECT_EQ(errorOf([&] { vbf.SaveToFile(missing); }),
              "Save VBF error. Can't create output file '" + missing.string() + "': No such file or directory");

    // A folder in the target's place can no more be created as a file than opened as one.
    std::filesystem::create_directories(dir / "taken.vbf" / "x");
    EXPECT_EQ(errorOf([&] { vbf.SaveToFile(dir / "taken.vbf"); }),
              "Save VBF error. Can't create output file '" + (dir / "taken.vbf").string() + "': Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.vbf" / "x"));

    // A write that fails half-way (file size limit) leaves the old file complete.
    writeFile(dir / "out.vbf", old);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 100;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string error = errorOf([&] { vbf.SaveToFile(dir / "out.vbf"); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, "Save VBF error. Can't write output file '" + (dir / "out.vbf").string() + "': File too large");
    EXPECT_EQ(readFile(dir / "out.vbf"), old);

    // No temporary file is left behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.vbf", "out.vbf", "taken.vbf"}));
}

TEST(VbfSave, OverwritesOpenedFileKeepingPermissions)
{
    TempDir dir;
    VbfFile vbf;
    const auto frames = twoFrames();
    openClean(vbf, dir, buildVbf(kDefaultHeader, frames));
    ASSERT_EQ(chmod((dir / "in.vbf").c_str(), 0640), 0);
    std::filesystem::create_symlink("in.vbf", dir / "link.vbf");

    const Bytes data = vbftest::pattern(10, 4);
    ASSERT_EQ(vbf.ReplaceSectionRaw(1, data), 0);
    ASSERT_EQ(vbf.SaveToFile(dir / "link.vbf"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.vbf"));
    ASSERT_EQ(vbf.SaveToFile(dir / "in.vbf"), 0);

    const Bytes expected = buildVbf(kDefaultHeader, std::vector<Frame>{frames[0], {0x20000000, data, {}}});
    EXPECT_EQ(readFile(dir / "in.vbf"), expected);
    struct stat info {};
    ASSERT_EQ(stat((dir / "in.vbf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.vbf", "link.vbf"}));
}

// A file the caller may not write is refused as an in-place write would refuse it, although the folder would
// allow replacing it. Checked in a child without root rights, which write anything.
TEST(VbfSave, ReadOnlyTargetIsRefused)
{
    TempDir dir;
    VbfFile vbf;
    openClean(vbf, dir, buildVbf(kDefaultHeader, twoFrames()));
    const auto target = dir / "ro.vbf";
    const Bytes old = bytesFromText("protected");
    writeFile(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);

    enum { kRefused = 0, kWritten = 1, kNoUnprivilegedUser = 2 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && seteuid(65534) != 0)
            _exit(kNoUnprivilegedUser);
        const bool refused = errorOf([&] { vbf.SaveToFile(target); }) ==
                             "Save VBF error. Can't create output file '" + target.string() + "': Permission denied";
        _exit(refused && readFile(target) == old ? kRefused : kWritten);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoUnprivilegedUser)
        GTEST_SKIP() << "cannot drop root rights here";
    EXPECT_EQ(WEXITSTATUS(status), kRefused);
}

// Replacing a pipe or a device by a regular file would destroy it; such targets are written in place.
TEST(VbfSave, PipeIsWrittenInPlace)
{
    TempDir dir;
    VbfFile vbf;
    const Bytes file = buildVbf(kDefaultHeader, std::vector<Frame>{{1, Bytes(40, 3), {}}});
    openClean(vbf, dir, file);
    const auto pipe = dir / "pipe.vbf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(vbf.SaveToFile(pipe), 0);  // fits the pipe's buffer, so the write does not wait for the reader

    Bytes received(file.size() + 1);
    const ssize_t got = read(reader, received.data(), received.size());
    close(reader);
    received.resize(got > 0 ? static_cast<size_t>(got) : 0);
    EXPECT_EQ(received, file);
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.vbf", "pipe.vbf"}));
}

// A checksum text that holds a brace moves the end of the header once it is replaced, and a header that never
// closes takes the frames behind it for header text, and the reader looks no further than 4 MiB for the header's
// end: each file would reopen as another one, or not at all. The save refuses them before writing, and the object
// stays as it was.
TEST(VbfSave, HeaderThatWouldNotReadBackIsRefused)
{
    TempDir dir;
    const std::string refused = "Save VBF error. The header would not read back after the checksum update";

    VbfFile braced;
    openClean(braced, dir, buildVbf("h {\n// Bytes:    @BYTES@\nfile_checksum = 0x@CRC@{;\n}}", twoFrames()));
    VbfFile unclosed;
    writeFile(dir / "h.txt", bytesFromText("h { file_checksum = 0x0;"));
    writeFile(dir / "s.bin", Bytes(30, 7));
    writeFile(dir / "c.json", bytesFromText(R"({"header": "h.txt", "sections": [{"file": "s.bin", "address": "0"}]})"));
    ASSERT_EQ(unclosed.Import(dir / "c.json"), 0);
    // Longer than the reader looks for the end of a header.
    VbfFile tooLong;
    std::string longHeader = "h { file_checksum = 0x0; }";
    longHeader.insert(longHeader.size() - 1, VbfFormat::kMaxHeaderSize + 1 - longHeader.size(), '-');
    writeFile(dir / "long.txt", bytesFromText(longHeader));
    writeFile(dir / "long.json",
              bytesFromText(R"({"header": "long.txt", "sections": [{"file": "s.bin", "address": "0"}]})"));
    ASSERT_EQ(tooLong.Import(dir / "long.json"), 0);

    for (VbfFile *vbf : {&braced, &unclosed, &tooLong}) {
        const std::string header = vbf->asciiHeader;
        const uint32_t crc = vbf->headerCrc32;
        EXPECT_EQ(errorOf([&] { vbf->SaveToFile(dir / "out.vbf"); }), refused) << header.substr(0, 80);
        Bytes out{1};
        EXPECT_EQ(errorOf([&] { vbf->SaveToVector(out); }), refused) << header.substr(0, 80);
        EXPECT_EQ(out, Bytes{1});
        EXPECT_FALSE(std::filesystem::exists(dir / "out.vbf")) << header.substr(0, 80);
        EXPECT_EQ(vbf->asciiHeader, header);
        EXPECT_EQ(vbf->headerCrc32, crc);
    }

    // Closed as it should be, the same header saves and reads back.
    writeFile(dir / "h.txt", bytesFromText("h { file_checksum = 0x0; }"));
    ASSERT_EQ(unclosed.Import(dir / "c.json"), 0);
    ASSERT_EQ(unclosed.SaveToFile(dir / "out.vbf"), 0);
    VbfFile reopened;
    WarningLog capture;
    EXPECT_EQ(errorOf([&] { reopened.OpenFile(dir / "out.vbf", capture.sink()); }), "");
    EXPECT_EQ(reopened.sections.size(), 1u);
}

// A device that takes no more bytes reports the system's reason too.
TEST(VbfSave, WriteErrorsCarryTheSystemsReason)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    VbfFile vbf;
    openClean(vbf, dir, buildVbf(kDefaultHeader, twoFrames()));
    EXPECT_EQ(errorOf([&] { vbf.SaveToFile("/dev/full"); }),
              "Save VBF error. Can't write output file '/dev/full': No space left on device");
}
