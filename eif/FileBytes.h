#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class AtomicWriteBatch;

namespace EIF {

// Whole-file reading and writing for the picture files.
class FileBytes {
public:
    // The file's bytes. Throws std::runtime_error "Can't read file <path>".
    static std::vector<uint8_t> read(const std::filesystem::path &path);

    // Replaces the file by the bytes atomically (AtomicFileWriter): a failure leaves the target as it was
    // and no temporary file behind; an existing file keeps its mode, a symbolic link is followed.
    // In `batch` the file is made durable by the batch's sync instead of its own.
    // Throws std::runtime_error "Can't write file <path>: <the system's reason>".
    static void write(const std::filesystem::path &path, const std::vector<uint8_t> &bytes,
                      AtomicWriteBatch *batch = nullptr);
};

}  // namespace EIF
