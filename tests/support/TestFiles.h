#pragma once
// Whole-file access and error capture for every test suite. The helpers fail loudly: a fixture that cannot be
// written or read is a broken test, never an empty result.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The bytes of `text`, unchanged.
Bytes bytesFromText(const std::string &text);

// The whole content of the file. Throws std::runtime_error naming the file when it can't be read.
Bytes readFile(const std::filesystem::path &path);
std::string readText(const std::filesystem::path &path);

// Creates or truncates the file and writes the content. Throws std::runtime_error naming the file on failure.
void writeFile(const std::filesystem::path &path, const Bytes &bytes);
void writeText(const std::filesystem::path &path, const std::string &text);

// what() of the std::exception that `call` throws, or "" when it returns.
std::string errorOf(const std::function<void()> &call);

}  // namespace testsupport
