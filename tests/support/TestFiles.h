#pragma once
// Whole-file access and error capture for every test suite. The helpers fail loudly: a fixture that cannot be
// written or read is a broken test, never an empty result.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The bytes of `text`, unchanged.
Bytes bytesFromText(const std::string &text);

// The whole content of the file. Throws std::runtime_error naming the file when it can't be read.
Bytes readFile(const std::filesystem::path &path);
std::string readText(const std::filesystem::path &path);

// A file whose size on record is larger than what reading it gives (a sysfs attribute), or nothing.
std::optional<std::filesystem::path> fileThatReadsShort();

// Creates or truncates the file, writes the content and returns `path`. Throws std::runtime_error naming the file
// on failure.
std::filesystem::path writeFile(const std::filesystem::path &path, const Bytes &bytes);
std::filesystem::path writeText(const std::filesystem::path &path, const std::string &text);

// Like writeFile, then extends the file to `size` bytes with a hole: a file of gigabytes that takes no disk space and
// reads as zeros behind `bytes`.
std::filesystem::path writeSparseFile(const std::filesystem::path &path, const Bytes &bytes, uint64_t size);

// Makes a named pipe at `path` (replacing a file there) and returns `path`. Throws std::runtime_error on failure.
std::filesystem::path makePipe(const std::filesystem::path &path);

// what() of the exception of type E that `call` throws, or "" when it returns. Any other exception passes through,
// so errorOf<std::out_of_range> also checks the type.
template <class E = std::exception>
std::string errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const E &error) {
        return error.what();
    }
    return "";
}

}  // namespace testsupport
