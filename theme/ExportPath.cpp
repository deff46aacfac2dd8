#include "ExportPath.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Theme {

namespace {

// Splits a member name at both separators that zip writers use.
std::vector<std::string> components(const std::string &name)
{
    std::vector<std::string> parts(1);
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

bool isDrive(const std::string &part)
{
    return part.size() >= 2 && part[1] == ':' && std::isalpha(static_cast<unsigned char>(part[0]));
}

bool equalsIgnoringCase(std::string a, std::string b)
{
    auto lower = [](std::string &s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    };
    lower(a);
    lower(b);
    return a == b;
}

}  // namespace

std::filesystem::path exportRelativePath(const std::string &name, int index, const std::string &extension)
{
    std::vector<std::string> parts = components(name);
    if (!parts.empty() && isDrive(parts.front())) {
        parts.front().erase(0, 2);  // "C:" and the rest of a drive-relative name such as "C:x.eif"
    }
    std::filesystem::path relative;
    for (const std::string &part : parts) {
        if (!part.empty() && part != "." && part != "..") {
            relative /= part;
        }
    }
    if (relative.empty()) {
        return "picture_" + std::to_string(index) + extension;
    }
    return relative.replace_extension(extension);
}

std::filesystem::path exportPathFor(const PictureRecord &record, const std::filesystem::path &folder,
                                    const std::string &extension)
{
    const std::filesystem::path path = folder / exportRelativePath(record.name, record.index, extension);
    std::filesystem::create_directories(path.parent_path());
    return path;
}

std::filesystem::path exportPicture(const PictureRecord &record, const std::filesystem::path &folder,
                                    const std::string &extension)
{
    if (!record.eif) {
        throw std::runtime_error("Picture " + std::to_string(record.index) + " is not decoded");
    }
    const std::filesystem::path path = exportPathFor(record, folder, extension);
    if (equalsIgnoringCase(extension, ".png")) {
        record.eif->savePng(path);
    } else {
        record.eif->saveBmp(path);
    }
    return path;
}

}  // namespace Theme
