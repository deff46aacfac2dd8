#include "ConfigPath.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::invalid_argument refused(const std::string &name)
{
    // A NUL would end the message early for whoever reads it as a C string.
    std::string shown;
    for (const char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return std::invalid_argument("file name '" + shown +
                                 "' must be relative and stay inside the configuration's folder");
}

// The path with symbolic links and "." / ".." resolved as the system would, as far as it exists; the rest is
// taken lexically. When even that fails (a loop of links, a folder we may not search), the lexical form stands:
// opening such a path fails anyway.
fs::path resolved(const fs::path &path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

bool isInside(const fs::path &path, fs::path folder)
{
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();  // "a/b/" has an empty last element that no path inside it shares
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

fs::path resolveConfigPath(const fs::path &folder, const std::string &name)
{
    const fs::path relative(name);
    if (name.find('\0') != std::string::npos || relative.has_root_path())
        throw refused(name);
    std::error_code error;
    const fs::path base = resolved(folder.empty() ? fs::current_path(error) : fs::absolute(folder, error));
    const fs::path target = resolved(base / relative);
    if (!isInside(target, base))
        throw refused(name);
    return target;
}
