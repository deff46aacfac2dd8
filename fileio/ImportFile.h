#pragma once
// The rule for every file an import reads (a folder configuration, the files it names, a CSV file): such files
// come from outside, so only regular files are read, with links followed, and their size is known before reading
// starts. A pipe would block the reader; a device or a /proc file has no size on record and may never end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "ReadOnlyFile.h"

enum class ImportFileStatus {
    Read,
    CannotOpen,  // missing, a folder, or not accessible
    NotRegular,  // a pipe, device or socket, or a file holding more than its size on record (a /proc file)
    TooLarge,    // larger than the caller's limit; nothing was read
    CannotRead,  // a read failed, or the file ended before its size on record
};

// Opens `path` for an import: without blocking, and examined on the open descriptor, so that the file read is
// the file checked. CannotOpen (with the errno value in `*openError` when given) or NotRegular when the file may
// not be read; Read when `file` is open on a regular file.
ImportFileStatus openImportFile(const std::filesystem::path &path, std::unique_ptr<ReadOnlyFile> &file,
                                int *openError = nullptr);

// Reads the whole file `path` leads to into `out` (replacing its content) by the rule above, when it holds at
// most `sizeLimit` bytes. `out` is changed only when the result is Read.
ImportFileStatus readImportFile(const std::filesystem::path &path, uint64_t sizeLimit, std::vector<uint8_t> &out,
                                int *openError = nullptr);

// Whether `file`, read up to its size on record, ends there: false when another byte can be read (a pseudo-file
// claims a size of 0 and still delivers bytes). A read that fails counts as the end; see readFailed().
bool endsAtItsSize(ReadOnlyFile &file);

// The size of the file `path` leads to when it is a regular file, found without opening it; 0 for anything else
// (reading it fails later). For size checks that come before anything is read.
uint64_t sizeOfRegularFile(const std::filesystem::path &path);
