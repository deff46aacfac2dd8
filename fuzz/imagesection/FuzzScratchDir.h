/*
 * Creates a uniquely named folder, stores inputs in it under the names given to write, and removes
 * it with its content in the destructor. Copying is disabled because two owners would remove the
 * same folder.
 */
#pragma once
// A per-process scratch folder for fuzz targets that need their input as files.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class FuzzScratchDir {
public:
    FuzzScratchDir()
    {
        // mkdtemp overwrites the six X in place, so the string must be writable and holds the real
        // folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "panelres-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~FuzzScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzScratchDir(const FuzzScratchDir &) = delete;
    FuzzScratchDir &operator=(const FuzzScratchDir &) = delete;

    const std::filesystem::path &path() const { return path_; }

    std::filesystem::path write(const std::string &name, const uint8_t *data, size_t size) const
    {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        return file;
    }

private:
    std::filesystem::path path_;
};
