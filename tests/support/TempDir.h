#pragma once
// A scratch folder for tests, shared by every suite.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// A fresh, uniquely named folder below `base` (the system's temporary folder unless given), removed with everything
// in it on destruction. mkdtemp makes the name unique across the test processes ctest runs side by side. Throws
// std::runtime_error when the folder cannot be made.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path &base = std::filesystem::temp_directory_path())
    {
        std::string pattern = (base / "clusteredit-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("test: cannot make a temporary folder from " + pattern);
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

    // Names of the entries directly in the folder, sorted.
    std::vector<std::string> entries() const { return entriesOf(m_path); }

    // Names of the entries directly in `folder`, sorted.
    static std::vector<std::string> entriesOf(const std::filesystem::path &folder)
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
