#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace EIF {

// Whole-file reading and writing for the picture files.
class FileBytes {
public:
    // The file's bytes. Throws std::runtime_error "Can't read file <path>".
    static std::vector<uint8_t> read(const std::filesystem::path &path);

    // Writes the bytes through a temporary file beside the target and a rename, so a failure leaves
    // no half-written file. Throws std::runtime_error "Can't write file <path>".
    static void write(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);
};

}  // namespace EIF
