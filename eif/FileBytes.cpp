#include "FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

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

void FileBytes::write(const std::filesystem::path &path, const std::vector<uint8_t> &bytes)
{
    std::filesystem::path temporary = path;
    temporary += ".part";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.close();
            written = !out.fail();
        }
    }
    std::error_code error;
    if (written) {
        std::filesystem::rename(temporary, path, error);
        if (!error)
            return;
    }
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("Can't write file " + path.string());
}

}  // namespace EIF
