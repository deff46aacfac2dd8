#pragma once
// A private folder for one fuzzing process, for targets whose code under test reads or writes files;
// removed when the process exits.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class FuzzWorkDir {
public:
    FuzzWorkDir()
    {
        // Saving syncs to disk; a memory file system keeps that cheap.
        std::error_code error;
        const auto base = std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
        std::string pattern = (base / "fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~FuzzWorkDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FuzzWorkDir(const FuzzWorkDir &) = delete;
    FuzzWorkDir &operator=(const FuzzWorkDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

    // Writes the bytes to `name` in the folder (replacing it) and returns its path.
    std::filesystem::path write(const std::string &name, const uint8_t *data, size_t size) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
        return file;
    }

private:
    std::filesystem::path m_path;
};
