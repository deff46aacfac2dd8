#include "FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "AtomicFileWriter.h"

namespace EIF {

std::vector<uint8_t> FileBytes::read(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Can't read file " + path.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("Can't read file " + path.string());
    return bytes;
}

void FileBytes::write(const std::filesystem::path &path, const std::vector<uint8_t> &bytes, AtomicWriteBatch *batch)
{
    std::string reason;
    if (writeFileAtomically(path, bytes.data(), bytes.size(), &reason, batch) != AtomicWriteResult::Written)
        throw std::runtime_error("Can't write file " + path.string() + ": " + reason);
}

}  // namespace EIF
