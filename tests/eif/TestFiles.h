#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system temp folder, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    std::filesystem::path file(const std::string &name) const { return m_path / name; }
    std::filesystem::path write(const std::string &name, const std::vector<uint8_t> &bytes) const;
    static std::vector<uint8_t> read(const std::filesystem::path &path);

private:
    std::filesystem::path m_path;
};
