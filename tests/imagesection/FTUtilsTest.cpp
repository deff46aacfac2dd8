/*
 * Checks reading a whole file into a buffer and writing a buffer to a file, on real files in a
 * temporary folder of each test. Failures are compared by their full message, and the tests then
 * look at what the buffer or the target still holds. The last test writes in a child process, so
 * that the file size limit it needs doesn't apply to the test process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "FTUtils.h"
#include "LimitedChild.h"
#include "TempDir.h"
#include "TestFiles.h"

using testsupport::Bytes;
using testsupport::errorOf;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

Bytes counting(size_t size)
{
    Bytes bytes(size);
    // Gives 3, 10, 17 and so on, wrapping after 255. As 7 is odd, the values repeat only after 256
    // bytes, so content shifted by a few bytes doesn't compare equal.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

}  // namespace

TEST(FTUtils, FileToVectorReplacesBufferContent)
{
    TempDir dir;
    Bytes out(100, 7);
    writeFile(dir / "empty", {});
    FTUtils::fileToVector(dir / "empty", out);
    EXPECT_TRUE(out.empty());

    // The buffer is longer than the 33 bytes to come, so old sevens left behind them would show.
    out.assign(100, 7);
    const Bytes data = counting(33);
    writeFile(dir / "data", data);
    FTUtils::fileToVector(dir / "data", out);
    EXPECT_EQ(out, data);
}

TEST(FTUtils, FileToVectorFailures)
{
    TempDir dir;
    // Known content, so that a failed open which had already cleared or resized the buffer would
    // show.
    Bytes out{1, 2};
    EXPECT_EQ(errorOf([&] { FTUtils::fileToVector(dir / "missing", out); }),
              "Can't open file '" + (dir / "missing").string() + "'");
    EXPECT_EQ(out, (Bytes{1, 2}));
    // A folder opens like a file on this system but is none.
    EXPECT_EQ(errorOf([&] { FTUtils::fileToVector(dir.path(), out); }),
              "Can't open file '" + dir.path().string() + "'");
    EXPECT_EQ(out, (Bytes{1, 2}));

    // A read that comes up short leaves the buffer at the size on record.
    if (const auto shortFile = testsupport::fileThatReadsShort()) {
        EXPECT_EQ(errorOf([&] { FTUtils::fileToVector(*shortFile, out); }),
                  "Can't read file '" + shortFile->string() + "'");
        EXPECT_EQ(out.size(), std::filesystem::file_size(*shortFile));
    }
}

TEST(FTUtils, BufferToFileWritesExactlyCountBytes)
{
    TempDir dir;
    const Bytes data = counting(50);
    // The old 500 bytes outnumber the 20 written over them, so a tail left from the old content
    // would fail the comparison.
    writeFile(dir / "f", Bytes(500, 1));
    FTUtils::bufferToFile(dir / "f", data.data(), 20);
    EXPECT_EQ(readFile(dir / "f"), Bytes(data.begin(), data.begin() + 20));
    FTUtils::bufferToFile(dir / "f", data.data(), 0);
    EXPECT_TRUE(readFile(dir / "f").empty());
    writeFile(dir / "g", data);
    // The count is signed. A negative one acts like 0: the file is still replaced, and the 50
    // bytes of g are gone.
    FTUtils::bufferToFile(dir / "g", data.data(), -5);
    EXPECT_TRUE(readFile(dir / "g").empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file stays";
}

TEST(FTUtils, BufferToFileFailures)
{
    TempDir dir;
    const Bytes data(10, 1);
    const auto missing = dir / "no" / "f";
    EXPECT_EQ(errorOf([&] { FTUtils::bufferToFile(missing, data.data(), 10); }),
              "file " + missing.string() + " can't be created");
    // /dev/full accepts the open and fails the write.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(errorOf([&] { FTUtils::bufferToFile("/dev/full", data.data(), 10); }),
                  "file /dev/full can't be written");
    }
}

TEST(FTUtils, FailedWriteLeavesTheFileAsItWas)
{
    // The disk fills half-way through the new content: the file keeps its old bytes, whole.
    TempDir dir;
    const auto file = writeFile(dir / "section.bin", counting(300));
    // The new 5000 bytes exceed the child's limit of 1000 while the old 300 stay below it, so the
    // write can begin but not finish.
    const Bytes larger(5000, 0xAB);
    // An exception in the child comes back as text, with "exception: " before its message;
    // "written" would mean that the write went through.
    EXPECT_EQ(testsupport::runInLimitedChild(testsupport::ChildLimits::fileSizeOf(1000),
                                             [&] {
                                                 FTUtils::bufferToFile(file, larger.data(),
                                                                       static_cast<int32_t>(larger.size()));
                                                 return std::string("written");
                                             }),
              "exception: file " + file.string() + " can't be written");
    EXPECT_EQ(readFile(file), counting(300));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file stays";
}
