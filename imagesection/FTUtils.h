#pragma once
// Whole-file helpers shared by the container and image-section libraries.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace FTUtils {

// Reads the whole file into `out` (its previous content is replaced).
// Throws std::runtime_error "Can't open file '<path>'" or "Can't read file '<path>'".
void fileToVector(const std::filesystem::path &path, std::vector<uint8_t> &out);

// Writes `count` bytes from `data` to the file, creating or truncating it; a negative count
// writes an empty file. Missing parent folders are not created.
// Throws std::runtime_error "file <path> can't be created" or "file <path> can't be written".
void bufferToFile(const std::filesystem::path &path, const uint8_t *data, int32_t count);

}  // namespace FTUtils
