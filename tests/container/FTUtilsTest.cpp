/*
 * Checks reading a whole file into a vector and writing a buffer to a file, with the exact text of
 * each error. The targets hold old content beforehand, so that bytes wrongly kept from it would
 * show.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FTUtils.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VbfTestSupport.h"

using testsupport::errorOf;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using vbftest::Bytes;

TEST(FTUtils, FileToVectorReplacesBufferContent)
{
    TempDir dir;
    // 100 bytes are more than either file below holds, so a read that only overwrote the front
    // would leave a tail.
    Bytes out(100, 7);
    writeFile(dir / "empty", {});
    FTUtils::fileToVector(dir / "empty", out);
    EXPECT_TRUE(out.empty());

    out.assign(100, 7);
    const Bytes data = vbftest::pattern(33, 5);
    writeFile(dir / "data", data);
    FTUtils::fileToVector(dir / "data", out);
    EXPECT_EQ(out, data);
}

TEST(FTUtils, FileToVectorFailures)
{
    TempDir dir;
    Bytes out{1, 2};
    EXPECT_EQ(errorOf([&] { FTUtils::fileToVector(dir / "missing", out); }),
              "Can't open file '" + (dir / "missing").string() + "'");
    // When the file cannot be opened, the caller's buffer keeps its content; only a failure during
    // the read changes it.
    EXPECT_EQ(out, (Bytes{1, 2}));
    // A folder opens like a file on this system but is none.
    EXPECT_EQ(errorOf([&] { FTUtils::fileToVector(dir.path(), out); }),
              "Can't open file '" + dir.path().string() + "'");
    EXPECT_EQ(out, (Bytes{1, 2}));

    // A read that comes up short leaves the buffer at the size on record.
    if (const auto shortFile = vbftest::fileThatReadsShort()) {
        EXPECT_EQ(errorOf([&] { FTUtils::fileToVector(*shortFile, out); }),
                  "Can't read file '" + shortFile->string() + "'");
        EXPECT_EQ(out.size(), std::filesystem::file_size(*shortFile));
    }
}

TEST(FTUtils, BufferToFileWritesExactlyCountBytes)
{
    TempDir dir;
    const Bytes data = vbftest::pattern(50, 1);
    // Without truncation, 480 of these 500 bytes would remain behind the 20 new ones.
    writeFile(dir / "f", Bytes(500, 1));
    FTUtils::bufferToFile(dir / "f", data.data(), 20);
    EXPECT_EQ(readFile(dir / "f"), Bytes(data.begin(), data.begin() + 20));
    FTUtils::bufferToFile(dir / "f", data.data(), 0);
    EXPECT_TRUE(readFile(dir / "f").empty());
    writeFile(dir / "g", data);
    // A negative count is treated like 0: nothing is written, but the 50 bytes already in the file
    // are still cut off.
    FTUtils::bufferToFile(dir / "g", data.data(), -5);
    EXPECT_TRUE(readFile(dir / "g").empty());
}

TEST(FTUtils, BufferToFileFailures)
{
    TempDir dir;
    const Bytes data(10, 1);
    // The parent folder does not exist, and the write is expected to fail rather than create it.
    const auto missing = dir / "no" / "f";
    EXPECT_EQ(errorOf([&] { FTUtils::bufferToFile(missing, data.data(), 10); }),
              "file " + missing.string() + " can't be created");
    // /dev/full accepts the open and fails the write.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(errorOf([&] { FTUtils::bufferToFile("/dev/full", data.data(), 10); }),
                  "file /dev/full can't be written");
    }
}
