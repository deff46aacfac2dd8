#pragma once
// Replaces a file as a whole: the content goes to a temporary file beside the target, which is renamed over
// the target only after every byte reached the disk. Until then, and after any failure, the target is as it
// was; an abandoned temporary file is removed. An existing pipe or device is written in place instead, since
// renaming a file over it would destroy it, or refused (NonRegularTarget::Refuse) where only a file is meant.
//
// The temporary file is named "." + the target's name + ".tmp" + digits and stays locked (flock) while it is
// written. A writer killed half-way cannot remove its temporary file; the next writer for the same target
// removes such leftovers: the temporaries of that target that nobody holds locked.
//
// A batch of many files (a folder export) is written in an AtomicWriteBatch: each file still goes through a temporary
// and a rename, without a sync of its own, and the batch is made durable once at the end (AtomicWriteBatch::sync).
// Two syncs per file made an export of thousands of files wait mostly for the disk.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class AtomicFileWriter;

// The files of one batch of atomic writes, made durable together. Until sync() has succeeded a crash may lose any of
// them (each is then as it was, or empty); a file the batch could not watch is synced on its own as outside a batch.
class AtomicWriteBatch {
public:
    AtomicWriteBatch() = default;
    // Does not sync: whoever writes a batch decides whether it must be durable.
    ~AtomicWriteBatch();
    AtomicWriteBatch(const AtomicWriteBatch &) = delete;
    AtomicWriteBatch &operator=(const AtomicWriteBatch &) = delete;

    // Makes every file committed in the batch so far durable, with the renames and folders that hold it: one sync of
    // each file system written to (syncfs). False when a file system reports an error of writing back since the
    // batch first wrote to it, or the sync fails; failureReason() then gives the system's reason. May be called
    // again after more writes.
    bool sync();

    // The system's reason for the first failure of sync() (e.g. "Input/output error"), or "" when none failed.
    std::string failureReason() const;

private:
    friend class AtomicFileWriter;
    struct FileSystem {
        dev_t device;
        int fd;  // opened before the batch's first write there, so that its sync reports every later error
    };

    // Takes note of the file system of `folder`, where a writer of the batch is about to write the file open as
    // `fd`. False when it cannot be watched; that file is then synced on its own.
    bool watch(const std::filesystem::path &folder, int fd);

    // The entries of `folder` named like a writer's temporary when the batch first wrote there; the batch's own
    // temporaries are renamed before the next file is written, so the list stays valid for the batch's files.
    const std::vector<std::filesystem::path> &leftoversIn(const std::filesystem::path &folder);

    std::vector<FileSystem> m_fileSystems;
    std::map<std::filesystem::path, std::vector<std::filesystem::path>> m_leftovers;
    int m_error = 0;  // errno of the first failed sync
};

// What a writer does when the target (after links) exists and is no regular file: a pipe, device or socket.
enum class NonRegularTarget {
    WriteInPlace,  // opened and written as it is (an open of a pipe waits for its reader)
    Refuse,        // never opened; the writer fails with the reason "not a regular file"
};

class AtomicFileWriter {
public:
    // Removes stale temporaries of the target, then creates and locks a new one in the target's folder (or opens
    // a pipe or device target, as `nonRegular` says). Check isOpen(): false also when the target is a folder or
    // the caller may not write it. A file that is replaced keeps its permissions, and its owner and group as far
    // as the caller may set them (root keeps another user's file theirs). With a `batch` (which must outlive the
    // writer) the file is made durable by the batch's sync instead of its own.
    explicit AtomicFileWriter(const std::filesystem::path &target,
                              NonRegularTarget nonRegular = NonRegularTarget::WriteInPlace,
                              AtomicWriteBatch *batch = nullptr);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool isOpen() const { return m_file != nullptr; }

    // Appends `size` bytes; false when the write failed (later writes are then refused too).
    bool write(const void *data, size_t size);

    // Flushes, syncs and closes the temporary file and renames it over the target (in a batch: without the sync,
    // which the batch's sync does). False when any step failed; the temporary file is then removed and the target
    // untouched.
    bool commit();

    // The system's reason for the first failure (e.g. "No space left on device"), or "" when nothing failed.
    std::string failureReason() const;

private:
    void openInPlace();
    void discard();
    void fail(int error);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;    // empty when writing in place
    AtomicWriteBatch *m_batch = nullptr;  // the batch that syncs the file; none: synced on commit
    std::FILE *m_file = nullptr;
    bool m_failed = false;
    int m_error = 0;  // errno of the first failure, or kNotRegular
    static constexpr int kNotRegular = -1;
};

// What writeFileAtomically achieved, so that each caller can word its own message.
enum class AtomicWriteResult {
    Written,     // the target now holds exactly the bytes
    NotCreated,  // the target could not be opened for writing, or was refused (see AtomicFileWriter's constructor)
    NotWritten,  // a write, the sync or the rename failed; the target is as it was (a pipe or device may have
                 // received part of the bytes)
};

// Replaces the file `target` by the `size` bytes at `data` through an AtomicFileWriter, in `batch` when given.
// File-system failures are reported by the result, never thrown; `reason`, when given, then receives the system's
// reason for them.
AtomicWriteResult writeFileAtomically(const std::filesystem::path &target, const void *data, size_t size,
                                      std::string *reason = nullptr,
                                      NonRegularTarget nonRegular = NonRegularTarget::WriteInPlace,
                                      AtomicWriteBatch *batch = nullptr);

// Makes the entries of `folder` (a rename, a removal) durable; failures are not reported.
void syncFolder(const std::filesystem::path &folder);
