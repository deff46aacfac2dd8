#pragma once
// A private folder for one fuzzing process, removed when the process exits.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class FuzzWorkDir {
public:
    FuzzWorkDir()
    {
        // Saving syncs to disk; a memory file system keeps that cheap.
        std::error_code error;
        const auto base = std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                            : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vbf-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~FuzzWorkDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzWorkDir(const FuzzWorkDir &) = delete;
    FuzzWorkDir &operator=(const FuzzWorkDir &) = delete;

    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
