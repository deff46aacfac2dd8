/*
 * Both helpers open the file in binary mode, so bytes pass unchanged between a vector and the
 * disk; writing replaces whatever the file held before.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::filesystem::path writeFile(const TempDir &folder, const std::string &name, const std::vector<uint8_t> &bytes)
{
    const std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open sets the stream's error state too, so this check covers it.
    if (!out)
        throw std::runtime_error("can't write " + path.string());
    return path;
}

std::vector<uint8_t> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
