#pragma once
// A private folder for one fuzzing process, for targets whose code under test reads or writes files;
// removed when the process exits.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "TempDir.h"
#include "TestFiles.h"

class FuzzWorkDir : public testsupport::TempDir {
public:
    // Saving syncs to disk; a memory file system keeps that cheap.
    FuzzWorkDir() : TempDir(memoryFileSystemOrTemp()) {}

    // Writes the bytes to `name` in the folder (replacing it) and returns its path.
    std::filesystem::path write(const std::string &name, const uint8_t *data, size_t size) const
    {
        return testsupport::writeFile(*this / name, testsupport::Bytes(data, data + size));
    }

private:
    static std::filesystem::path memoryFileSystemOrTemp()
    {
        std::error_code error;
        return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path();
    }
};
