/*
 * Reads a whole file into a vector through stdio and hands whole-file writes to the atomic writer,
 * turning failures of either into a std::runtime_error that names the path.
 */
#include "FTUtils.h"

#include "AtomicFileWriter.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace FTUtils {
namespace {

// unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void fileToVector(const std::filesystem::path &path, std::vector<uint8_t> &out)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    // A folder opens too, and its seek end is no size.
    struct stat info {};
    // The null test must come first, since fileno needs an open stream.
    if (!file || ::fstat(::fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))
        throw std::runtime_error("Can't open file '" + path.string() + "'");

    const auto readError = [&] { return std::runtime_error("Can't read file '" + path.string() + "'"); };
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        throw readError();
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw readError();

    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and leaves `out` empty; a file that shrank since ftell gives a
    // short count and throws.
    if (size > 0 && std::fread(out.data(), 1, out.size(), file.get()) != out.size())
        throw readError();
}

void bufferToFile(const std::filesystem::path &path, const uint8_t *data, int32_t count)
{
    // Without the clamp, a count of -1 would convert to a huge size_t.
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    switch (writeFileAtomically(path, data, size)) {
    case AtomicWriteResult::Written: return;
    case AtomicWriteResult::NotCreated: throw std::runtime_error("file " + path.string() + " can't be created");
    case AtomicWriteResult::NotWritten: throw std::runtime_error("file " + path.string() + " can't be written");
    }
}

}  // namespace FTUtils
