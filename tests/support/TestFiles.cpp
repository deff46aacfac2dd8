/*
 * Reads and writes whole files for tests, and makes special ones: sparse files, named pipes and
 * files that read shorter than their recorded size. The byte versions go through readText and
 * writeText, where streams are opened and checked. No state is shared between calls.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

Bytes bytesFromText(const std::string &text) { return Bytes(text.begin(), text.end()); }

Bytes readFile(const std::filesystem::path &path)
{
    const std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("test: cannot open " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("test: cannot read " + path.string());
    return text;
}

std::filesystem::path writeFile(const std::filesystem::path &path, const Bytes &bytes)
{
    return writeText(path, std::string(bytes.begin(), bytes.end()));
}

std::filesystem::path writeText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered bytes, so a late failure such as a full disk shows in the
    // stream state tested next.
    out.close();
    if (!out)
        throw std::runtime_error("test: cannot write " + path.string());
    return path;
}

std::optional<std::filesystem::path> fileThatReadsShort()
{
    for (const char *candidate :
         {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/kernel/uevent_seqnum", "/sys/kernel/profiling"}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(candidate, error);
        // The error and size tests come first because readFile throws on a file that is missing.
        if (!error && size > 0 && readFile(candidate).size() < size)
            return std::filesystem::path(candidate);
    }
    return std::nullopt;
}

std::filesystem::path writeSparseFile(const std::filesystem::path &path, const Bytes &bytes, uint64_t size)
{
    writeFile(path, bytes);
    // truncate also shortens, so a `size` below the byte count would cut off the end of `bytes`.
    if (truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        throw std::runtime_error("test: cannot extend " + path.string());
    return path;
}

std::filesystem::path makePipe(const std::filesystem::path &path)
{
    // mkfifo fails when the path exists, while removing an absent path is no error.
    std::filesystem::remove(path);
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("test: cannot make a pipe at " + path.string());
    return path;
}

}  // namespace testsupport
