/*
 * Builds a path in the temporary folder from a name and the process id, which keeps parallel
 * processes apart. The file appears with the first write, and a later write replaces its whole
 * content.
 */
#pragma once
// One scratch file per fuzzing process for the loaders that read from a path; removed when the process ends.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchFile {
public:
    explicit ScratchFile(const std::string &name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid())))
    {
    }
    ~ScratchFile()
    {
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const std::filesystem::path &path() const { return m_path; }

    const std::filesystem::path &write(const uint8_t *data, size_t size) const
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
        // The stream's destructor flushes and closes the file on return, before the caller can
        // open the path.
        return m_path;
    }

private:
    std::filesystem::path m_path;
};
