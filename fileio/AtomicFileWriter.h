#pragma once
// Replaces a file as a whole: the content goes to a temporary file beside the target, which is renamed over
// the target only after every byte reached the disk. Until then, and after any failure, the target is as it
// was; an abandoned temporary file is removed. An existing pipe or device is written in place instead, since
// renaming a file over it would destroy it.

#include <cstddef>
#include <cstdio>
#include <filesystem>

class AtomicFileWriter {
public:
    // Creates the temporary file in the target's folder (or opens a pipe or device target). Check isOpen():
    // false also when the target is a folder or the caller may not write it.
    explicit AtomicFileWriter(const std::filesystem::path &target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool isOpen() const { return m_file != nullptr; }

    // Appends `size` bytes; false when the write failed (later writes are then refused too).
    bool write(const void *data, size_t size);

    // Flushes, syncs and closes the temporary file and renames it over the target. False when any step
    // failed; the temporary file is then removed and the target untouched.
    bool commit();

private:
    void openInPlace();
    void discard();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;  // empty when writing in place
    std::FILE *m_file = nullptr;
    bool m_failed = false;
};
