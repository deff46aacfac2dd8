/*
 * Turns the member names of pictures into relative export paths and writes pictures to them. The
 * owner map, the walk and the single-picture export all take their path from exportRelativePath,
 * so they agree on which file a picture gets. A single export runs in a fixed order: build the
 * path, refuse links, create the subfolders, write. The link check has to come before the folders
 * are made, or a subfolder could be created on the far side of a link.
 */
#include "ExportPath.h"

#include "PictureFile.h"

#include <cctype>
#include <stdexcept>

namespace Theme {

namespace {

// Splits a member name at both separators that zip writers use.
std::vector<std::string> components(const std::string &name)
{
    // Starts with one empty part, so the result is never empty and back() is valid from the first
    // character. "/abs/x" gives "", "abs" and "x".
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
    // std::isalpha is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    return part.size() >= 2 && part[1] == ':' && std::isalpha(static_cast<unsigned char>(part[0]));
}

}  // namespace

std::filesystem::path exportRelativePath(const std::string &name, int index, const std::string &extension)
{
    std::vector<std::string> parts = components(name);
    if (!parts.empty() && isDrive(parts.front())) {
        // Two characters go and the rest stays: "C:x.eif" leaves "x.eif", while "C:\a" leaves an
        // empty first part that the loop below skips.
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
    // Only the text from the last dot is replaced, so "a.b.eif" becomes "a.b.bmp"; a name without
    // a dot gains the extension.
    return relative.replace_extension(extension);
}

std::map<std::filesystem::path, int> exportFileOwners(const PictureMap &pictures, const std::string &extension)
{
    std::map<std::filesystem::path, int> owners;
    for (const auto &entry : pictures) {
        const PictureRecord &record = entry.second;
        // try_emplace keeps an entry that is already there, and the maximum then raises it. With
        // ".bmp", "a.eif" at index 3 and "a.png" at index 8 share "a.bmp", which ends up owned by
        // 8.
        int &owner =
            owners.try_emplace(exportRelativePath(record.name, record.index, extension), record.index).first->second;
        owner = std::max(owner, record.index);
    }
    return owners;
}

void walkExportFiles(const PictureMap &pictures, const std::string &extension, const ProgressFn &progress,
                     const ExportFileVisitor &visit)
{
    const auto owners = exportFileOwners(pictures, extension);
    const int total = static_cast<int>(pictures.size());
    int current = 0;
    for (const auto &entry : pictures) {
        const PictureRecord &record = entry.second;
        if (progress) {
            // Reported before the count goes up, so N pictures give 0 to N-1; the walk itself
            // never reports N of N.
            progress({current, total, record.name});
        }
        ++current;
        const std::filesystem::path relative = exportRelativePath(record.name, record.index, extension);
        // at() finds every path because the map was built from the same pictures with the same
        // extension.
        visit(record, relative, owners.at(relative) == record.index);
    }
}

void refuseSymbolicLinks(const std::filesystem::path &folder, const std::filesystem::path &relative)
{
    std::filesystem::path at = folder;
    for (const std::filesystem::path &part : relative) {
        at /= part;
        std::error_code error;
        // symlink_status looks at the link itself; status would follow it and report its target,
        // hiding the link.
        const std::filesystem::file_status status = std::filesystem::symlink_status(at, error);
        if (std::filesystem::is_symlink(status)) {
            throw std::runtime_error("Can't write file " + (folder / relative).string() +
                                     " through the symbolic link " + at.string());
        }
        // A link was ruled out above, so an entry that is missing or can't be examined ends the
        // walk without an exception.
        if (error || !std::filesystem::exists(status)) {
            return;  // nothing below a missing entry exists yet
        }
    }
}

std::filesystem::path exportPathFor(const PictureRecord &record, const std::filesystem::path &folder,
                                    const std::string &extension)
{
    const std::filesystem::path relative = exportRelativePath(record.name, record.index, extension);
    refuseSymbolicLinks(folder, relative);
    const std::filesystem::path path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    return path;
}

std::filesystem::path exportPicture(const PictureRecord &record, const EIF::EifImageBase &picture,
                                    const std::filesystem::path &folder, const std::string &extension,
                                    AtomicWriteBatch *batch)
{
    const std::filesystem::path path = exportPathFor(record, folder, extension);
    writePictureFile(picture, path, batch);
    return path;
}

}  // namespace Theme
