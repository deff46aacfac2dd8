#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

using testsupport::TempDir;

// Writes `bytes` to the file `name` in `folder` and returns its path; throws std::runtime_error when it can't.
std::filesystem::path writeFile(const TempDir &folder, const std::string &name, const std::vector<uint8_t> &bytes);

// The whole content of the file at `path` (empty when it can't be read).
std::vector<uint8_t> readFile(const std::filesystem::path &path);
