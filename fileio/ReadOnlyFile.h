#pragma once
// A file opened for reading its whole content in one go.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

class ReadOnlyFile {
public:
    // Opens `path` for reading without blocking (a named pipe without a writer opens at once and reads as empty).
    // Check isOpen(); on failure openError() holds the errno value (EISDIR for a folder, which the system would let
    // us open).
    explicit ReadOnlyFile(const std::filesystem::path &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int openError() const { return m_openError; }

    // Whether the open file is a regular file (not a pipe, device or socket).
    bool isRegular() const { return m_regular; }

    // Size of the file when it was opened (0 for pipes and devices).
    size_t size() const { return m_size; }

    // Reads up to `size` bytes into `buffer`, fewer only at the end of the file or when a read fails (then
    // readFailed() is true). Returns the number of bytes read.
    size_t read(void *buffer, size_t size);
    bool readFailed() const { return m_readFailed; }

    // Resizes `out` to size() and reads the file into it; returns the number of bytes read, which is less
    // than size() when the file ended early or a read failed.
    size_t readAll(std::vector<uint8_t> &out);

private:
    int m_fd = -1;
    int m_openError = 0;
    bool m_regular = false;
    bool m_readFailed = false;
    size_t m_size = 0;
};
