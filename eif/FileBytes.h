#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class AtomicWriteBatch;

namespace EIF {

// Whole-file writing for the picture files (PictureFileInput reads them).
class FileBytes {
public:
    // Replaces the file by the bytes atomically (AtomicFileWriter): a failure leaves the target as it was
    // and no temporary file behind; an existing file keeps its mode, a symbolic link is followed. A pipe, device or
    // socket at the target (after links) is refused without being opened: opening a pipe waits for a reader, and a
    // picture file is never meant for one. In `batch` the file is made durable by the batch's sync instead of its own.
    // Throws std::runtime_error "Can't write file <path>: <the system's reason>" ("not a regular file" for those).
    static void write(const std::filesystem::path &path, const std::vector<uint8_t> &bytes,
                      AtomicWriteBatch *batch = nullptr);
};

}  // namespace EIF
