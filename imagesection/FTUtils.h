#pragma once
// Whole-file helpers of the image-section library.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace FTUtils {

// Reads the whole file into `out` (its previous content is replaced).
// Throws std::runtime_error "Can't open file '<path>'" or "Can't read file '<path>'".
void fileToVector(const std::filesystem::path &path, std::vector<uint8_t> &out);

// Makes the file hold exactly the `count` bytes from `data` (a negative count: none), written through the shared
// atomic writer (writeFileAtomically): the file is replaced as a whole or, after any failure, left as it was.
// Missing parent folders are not created.
// Throws std::runtime_error "file <path> can't be created" or "file <path> can't be written".
void bufferToFile(const std::filesystem::path &path, const uint8_t *data, int32_t count);

}  // namespace FTUtils
