// Whole-buffer writes through the atomic writer: what each outcome leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AtomicFileWriter.h"
#include "LimitedChild.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

AtomicWriteResult writeText(const fs::path &target, const std::string &text)
{
    return writeFileAtomically(target, text.data(), text.size());
}

// How many temporary files of the writer for `target` are in `dir`.
size_t temporariesOf(const TempDir &dir, const std::string &target)
{
    const std::string stem = "." + target + ".tmp";
    size_t count = 0;
    for (const std::string &name : dir.entries())
        count += name.rfind(stem, 0) == 0 && name.size() > stem.size() &&
                 name.find_first_not_of("0123456789", stem.size()) == std::string::npos;
    return count;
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
    const auto outcome = [&] {
        return writeText(dir / "file.txt", big) == AtomicWriteResult::NotWritten ? "not written" : "written";
    };
    EXPECT_EQ(testsupport::runInLimitedChild(testsupport::ChildLimits::fileSizeOf(100), outcome), "not written");
    EXPECT_EQ(testsupport::readText(dir / "file.txt"), "old");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file.txt", "taken"}));
}

// Each failure reports the system's reason, so that callers can tell a full disk from a missing folder. A writer
// told to refuse what is no regular file never opens it: a pipe without a reader would block the open for ever.
TEST(AtomicWrite, FailuresCarryTheSystemsReason)
{
    TempDir dir;
    fs::create_directory(dir / "taken");
    const fs::path pipe = testsupport::makePipe(dir / "pipe");
    fs::create_symlink("pipe", dir / "link-to-pipe");
    struct Case {
        const char *what;
        fs::path target;
        AtomicWriteResult result;
        std::string reason;
        NonRegularTarget nonRegular = NonRegularTarget::WriteInPlace;
    };
    const NonRegularTarget refuse = NonRegularTarget::Refuse;
    std::vector<Case> cases = {
        {"written", dir / "ok.txt", AtomicWriteResult::Written, ""},
        {"missing folder", dir / "no" / "x.txt", AtomicWriteResult::NotCreated, "No such file or directory"},
        {"folder in the way", dir / "taken", AtomicWriteResult::NotCreated, "Is a directory"},
        {"new file, non-regular targets refused", dir / "new.txt", AtomicWriteResult::Written, "", refuse},
        {"pipe refused", pipe, AtomicWriteResult::NotCreated, "not a regular file", refuse},
        {"link to a pipe refused", dir / "link-to-pipe", AtomicWriteResult::NotCreated, "not a regular file", refuse},
        {"device refused", "/dev/null", AtomicWriteResult::NotCreated, "not a regular file", refuse},
        {"folder in the way, non-regular targets refused", dir / "taken", AtomicWriteResult::NotCreated,
         "Is a directory", refuse},
    };
    if (fs::exists("/dev/full"))
        cases.push_back({"full device", "/dev/full", AtomicWriteResult::NotWritten, "No space left on device"});
    const testsupport::Watchdog watchdog(30);
    for (const Case &c : cases) {
        std::string reason = "not set";
        EXPECT_EQ(writeFileAtomically(c.target, "x", 1, &reason, c.nonRegular), c.result) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-pipe"));
    const std::string big(4096, 'n');
    const auto reasonOfFailure = [&] {
        std::string reason;
        const AtomicWriteResult result = writeFileAtomically(dir / "big.txt", big.data(), big.size(), &reason);
        return result == AtomicWriteResult::NotWritten ? reason : "not refused";
    };
    EXPECT_EQ(testsupport::runInLimitedChild(testsupport::ChildLimits::fileSizeOf(100), reasonOfFailure),
              "File too large");
}

// A batch writes each file as a single write does (mode and links kept, failures reported per file, no temporary
// left behind, a killed writer's leftover removed and look-alikes kept, though the batch lists a folder once); its sync
// at the end makes them durable (a failing sync: cli FailedSync).
TEST(AtomicWrite, ABatchWritesEachFileAsASingleWriteDoes)
{
    TempDir dir;
    testsupport::writeText(dir / "file.txt", "old");
    ASSERT_EQ(chmod((dir / "file.txt").c_str(), 0640), 0);
    fs::create_symlink("file.txt", dir / "link.txt");
    fs::create_directory(dir / "sub");
    testsupport::writeText(dir / "sub" / ".a.txt.tmp123", "left by a killed writer");
    testsupport::writeText(dir / "sub" / ".a.txt.tmp12x", "look-alike");

    AtomicWriteBatch batch;
    const auto write = [&](const fs::path &target, const std::string &text) {
        std::string reason;
        const AtomicWriteResult result =
            writeFileAtomically(target, text.data(), text.size(), &reason, NonRegularTarget::WriteInPlace, &batch);
        return result == AtomicWriteResult::Written ? "written" : "failed: " + reason;
    };
    EXPECT_EQ(write(dir / "link.txt", "new content"), "written");
    EXPECT_EQ(write(dir / "sub" / "a.txt", "a"), "written");
    EXPECT_EQ(write(dir / "sub" / "a.txt", "a again"), "written");
    EXPECT_EQ(write(dir / "missing" / "b.txt", "b"), "failed: No such file or directory");
    EXPECT_EQ(write(dir / "sub", "c"), "failed: Is a directory");
    EXPECT_EQ(write("/dev/null", "in place"), "written");
    EXPECT_TRUE(batch.sync());
    EXPECT_EQ(batch.failureReason(), "");

    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(testsupport::readText(dir / "file.txt"), "new content");
    struct stat info {};
    ASSERT_EQ(stat((dir / "file.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(testsupport::readText(dir / "sub" / "a.txt"), "a again");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file.txt", "link.txt", "sub"}));
    EXPECT_EQ(TempDir::entriesOf(dir / "sub"), (std::vector<std::string>{".a.txt.tmp12x", "a.txt"}));
}

// A writer killed half-way (kill -9) leaves its temporary file; the next save of the same target removes it. The
// temporary of a writer still at work stays, and so do files that only look alike.
TEST(AtomicWrite, NextSaveRemovesTheTemporaryOfAKilledWriter)
{
    TempDir dir;
    const fs::path target = dir / "theme.vbf";
    testsupport::writeText(target, "old");
    testsupport::writeText(dir / ".theme.vbf.tmp12x", "look-alike");
    testsupport::writeText(dir / ".other.vbf.tmp123", "another target's");

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        AtomicFileWriter out(target);
        const std::string half(100000, 'h');
        if (out.write(half.data(), half.size()) && ::write(ready[1], "w", 1) == 1)
            pause();  // mid-save until killed
        _exit(1);
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    EXPECT_EQ(temporariesOf(dir, "theme.vbf"), 1u);

    EXPECT_EQ(writeText(target, "saved beside a writer at work"), AtomicWriteResult::Written);
    EXPECT_EQ(temporariesOf(dir, "theme.vbf"), 1u);

    ASSERT_EQ(kill(writer, SIGKILL), 0);
    ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
    EXPECT_EQ(temporariesOf(dir, "theme.vbf"), 1u);

    EXPECT_EQ(writeText(target, "new"), AtomicWriteResult::Written);
    EXPECT_EQ(testsupport::readText(target), "new");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".other.vbf.tmp123", ".theme.vbf.tmp12x", "theme.vbf"}));
}

// A save as root over another user's file keeps that user's owner and group.
TEST(AtomicWrite, RootKeepsTheOwnerOfAnotherUsersFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root rights";
    TempDir dir;
    testsupport::writeText(dir / "file.txt", "old");
    ASSERT_EQ(chown((dir / "file.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir / "file.txt").c_str(), 0640), 0);
    EXPECT_EQ(writeText(dir / "file.txt", "new"), AtomicWriteResult::Written);
    struct stat info {};
    ASSERT_EQ(stat((dir / "file.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}
