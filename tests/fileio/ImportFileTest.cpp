// The rule for files an import reads, on every kind of file a hostile folder can hold.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ImportFile.h"
#include "LimitedChild.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

struct HostileFile {
    const char *what;
    fs::path path;
    ImportFileStatus status;
    // The errno expected back. It is set only for CannotOpen cases; every other outcome must end
    // with 0.
    int openError = 0;
};

TEST(ImportFile, ReadsOnlyRegularFilesAndNeverBlocks)
{
    TempDir dir;
    testsupport::writeText(dir / "data.bin", "12345");
    testsupport::writeText(dir / "empty.bin", "");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A relative link target resolves against the link's own folder, so this reaches data.bin in
    // the same folder.
    fs::create_symlink("data.bin", dir / "data-link");
    fs::create_symlink("/dev/zero", dir / "zero-link");

    std::vector<HostileFile> cases = {
        {"regular file", dir / "data.bin", ImportFileStatus::Read},
        {"link to a regular file", dir / "data-link", ImportFileStatus::Read},
        {"empty file", dir / "empty.bin", ImportFileStatus::Read},
        {"missing", dir / "missing", ImportFileStatus::CannotOpen, ENOENT},
        {"folder", dir / "folder", ImportFileStatus::CannotOpen, EISDIR},
        {"named pipe", dir / "fifo", ImportFileStatus::NotRegular},
        {"link to /dev/zero", dir / "zero-link", ImportFileStatus::NotRegular},
    };
    // Device nodes can be absent in a container, so each case is added only where its file exists.
    for (const char *device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
        if (fs::exists(device))
            cases.push_back({device, device, ImportFileStatus::NotRegular});
    }
    // /proc files claim a size of 0: one delivers more, another fails when read.
    if (fs::exists("/proc/self/status"))
        cases.push_back({"/proc file", "/proc/self/status", ImportFileStatus::NotRegular});
    // Offsets in this file are addresses of the process, and normally nothing is mapped at 0, so
    // it opens but a read from the start fails.
    if (fs::exists("/proc/self/mem"))
        cases.push_back({"/proc/self/mem", "/proc/self/mem", ImportFileStatus::CannotRead});

    // Opening a pipe without a writer for reading can block for ever; the watchdog is there so
    // that this can't hang the test run.
    const testsupport::Watchdog watchdog(30);
    for (const HostileFile &c : cases) {
        // Filled beforehand, so that a refusal which clears or partly overwrites the buffer shows
        // in the comparison below.
        std::vector<uint8_t> out = testsupport::bytesFromText("untouched");
        int openError = 0;
        EXPECT_EQ(readImportFile(c.path, 1000, out, &openError), c.status) << c.what;
        EXPECT_EQ(openError, c.openError) << c.what;
        if (c.status != ImportFileStatus::Read) {
            EXPECT_EQ(out, testsupport::bytesFromText("untouched")) << c.what;
        }
    }
}

TEST(ImportFile, SizeIsKnownBeforeReading)
{
    TempDir dir;
    testsupport::writeText(dir / "data.bin", "12345");
    std::vector<uint8_t> out;
    // The limit is inclusive: 5 bytes are too large for a limit of 4 and are read with a limit of
    // 5.
    EXPECT_EQ(readImportFile(dir / "data.bin", 4, out), ImportFileStatus::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(readImportFile(dir / "data.bin", 5, out), ImportFileStatus::Read);
    EXPECT_EQ(out, testsupport::bytesFromText("12345"));

    // Sizes are found without opening anything; whatever is no regular file counts 0.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    testsupport::writeText(dir / "sparse.bin", "");
    // The size lies above 4 GiB on purpose: cut to 32 bits, 5 GiB would come out as 1 GiB.
    fs::resize_file(dir / "sparse.bin", uint64_t{5} << 30);  // 5 GiB that take no room
    EXPECT_EQ(sizeOfRegularFile(dir / "data.bin"), 5u);
    EXPECT_EQ(sizeOfRegularFile(dir / "sparse.bin"), uint64_t{5} << 30);
    // A result of 0 therefore doesn't tell an empty file from a missing one, a pipe or a folder.
    EXPECT_EQ(sizeOfRegularFile(dir / "fifo"), 0u);
    EXPECT_EQ(sizeOfRegularFile(dir / "missing"), 0u);
    EXPECT_EQ(sizeOfRegularFile(dir.path()), 0u);
}

}  // namespace
