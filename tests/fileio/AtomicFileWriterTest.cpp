// Whole-buffer writes through the atomic writer: what each outcome leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "AtomicFileWriter.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

AtomicWriteResult writeText(const fs::path &target, const std::string &text)
{
    return writeFileAtomically(target, text.data(), text.size());
}

}  // namespace

TEST(AtomicWrite, ReplacesTheFileKeepingItsModeAndLinks)
{
    TempDir dir;
    testsupport::writeText(dir / "file.txt", "old");
    ASSERT_EQ(chmod((dir / "file.txt").c_str(), 0640), 0);
    fs::create_symlink("file.txt", dir / "link.txt");

    EXPECT_EQ(writeText(dir / "link.txt", "new content"), AtomicWriteResult::Written);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(testsupport::readText(dir / "file.txt"), "new content");
    struct stat info {};
    ASSERT_EQ(stat((dir / "file.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    EXPECT_EQ(writeText(dir / "empty.txt", ""), AtomicWriteResult::Written);
    EXPECT_EQ(testsupport::readText(dir / "empty.txt"), "");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"empty.txt", "file.txt", "link.txt"}));
}

TEST(AtomicWrite, FailuresLeaveTheTargetAndNoTemporaryFile)
{
    TempDir dir;
    EXPECT_EQ(writeText(dir / "no-folder" / "x.txt", "x"), AtomicWriteResult::NotCreated);
    fs::create_directory(dir / "taken");
    EXPECT_EQ(writeText(dir / "taken", "x"), AtomicWriteResult::NotCreated);
    EXPECT_TRUE(fs::is_directory(dir / "taken"));

    // A write that fails half-way over an existing file.
    testsupport::writeText(dir / "file.txt", "old");
    const std::string big(4096, 'n');
    EXPECT_TRUE(testsupport::underFileSizeLimit(
        100, [&] { return writeText(dir / "file.txt", big) == AtomicWriteResult::NotWritten; }));
    EXPECT_EQ(testsupport::readText(dir / "file.txt"), "old");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file.txt", "taken"}));
}
