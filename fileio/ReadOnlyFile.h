#pragma once
// A file opened for reading its whole content in one go.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

class ReadOnlyFile {
public:
    // Opens `path` for reading. Check isOpen(); on failure openError() holds the errno value (EISDIR for a
    // folder, which the system would let us open).
    explicit ReadOnlyFile(const std::filesystem::path &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int openError() const { return m_openError; }

    // Size of the file when it was opened.
    size_t size() const { return m_size; }

    // Resizes `out` to size() and reads the file into it; returns the number of bytes read, which is less
    // than size() when the file ended early or a read failed.
    size_t readAll(std::vector<uint8_t> &out);

private:
    int m_fd = -1;
    int m_openError = 0;
    size_t m_size = 0;
};
