#include "PictureFolderImport.h"

#include "ConfigPath.h"
#include "ConversionNotes.h"
#include "ExportPath.h"
#include "ThemeReplace.h"

#include <optional>
#include <stdexcept>
#include <system_error>

namespace Theme {

namespace {

// Why the import does not read the entry at `relative` below `folder`, or nothing when it is a regular file inside
// the folder. A folder handed over by someone else could hold a link to any file the user can read, or a pipe that
// would block the reader.
std::optional<std::string> skipReason(const std::filesystem::path &folder, const std::filesystem::path &relative)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(folder / relative, error);
    if (error == std::errc::too_many_symbolic_link_levels)
        return "a symbolic link loops";
    if (error == std::errc::no_such_file_or_directory)
        return "a symbolic link leads to nothing";
    try {
        resolveConfigPath(folder, relative.string());
    } catch (const std::invalid_argument &) {
        return "a symbolic link leads out of the folder";
    }
    if (!error && !std::filesystem::is_regular_file(target, error))
        return "not a regular file";
    return std::nullopt;  // other errors (no permission) are the reader's to report
}

// The export file of `record` in `folder`: the PNG file when it can be read, else the BMP file, else empty. Entries
// that are skipped go to `skipped`. A name the file system refuses (e.g. one too long) has no file.
std::filesystem::path findExportFile(const PictureRecord &record, const std::filesystem::path &folder,
                                     std::vector<PictureFailure> &skipped)
{
    for (const char *extension : {".png", ".bmp"}) {
        const std::filesystem::path relative = exportRelativePath(record.name, record.index, extension);
        std::error_code error;
        const bool exists = std::filesystem::exists(std::filesystem::symlink_status(folder / relative, error));
        if (!exists && error != std::errc::too_many_symbolic_link_levels) {
            continue;
        }
        if (const std::optional<std::string> reason = skipReason(folder, relative)) {
            skipped.push_back({record.index, record.name, folder / relative, *reason});
            continue;
        }
        return folder / relative;
    }
    return {};
}

// The picture's current pixels (its replacement, else decoded), or null when it has none to compare with.
std::shared_ptr<const EIF::EifImageBase> currentPicture(const PictureMap &pictures, int index)
{
    try {
        return pictures.picture(index);
    } catch (const std::runtime_error &) {
        return nullptr;
    }
}

// Compares `file` with the record's picture and adds the outcome to `result`: a replacement, an unchanged file or
// a failure.
void readEditedFile(const PictureMap &pictures, const PictureRecord &record, const std::filesystem::path &file,
                    FolderImport &result)
{
    try {
        // Compared after the replace's conversion; the file's own pixels tell what that conversion lost.
        EIF::RgbaPicture own;
        std::shared_ptr<const EIF::EifImageBase> picture = loadReplacement(record, file, &own);
        const std::shared_ptr<const EIF::EifImageBase> current = currentPicture(pictures, record.index);
        if (current && picture->getRgbaData() == current->getRgbaData()) {
            ++result.unchanged;
        } else {
            result.replacements.push_back(
                {record.index, file, std::move(picture), conversionNotes(record.type, own.rgba)});
        }
    } catch (const PictureSizeMismatch &mismatch) {
        result.failures.push_back(
            {record.index, record.name, file, std::string(mismatch.what()) + " (" + mismatch.sizes() + ")"});
    } catch (const std::runtime_error &e) {
        result.failures.push_back({record.index, record.name, file, e.what()});
    }
}

}  // namespace

FolderImport readPictureFolder(const PictureMap &pictures, const std::filesystem::path &folder,
                               const ProgressFn &progress)
{
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
        throw std::runtime_error("Folder '" + folder.string() + "' not found");
    }
    FolderImport result;
    walkExportFiles(pictures, ".bmp", progress,
                    [&](const PictureRecord &record, const std::filesystem::path &, bool owner) {
                        const std::filesystem::path file = owner ? findExportFile(record, folder, result.skipped) : "";
                        if (file.empty()) {
                            ++result.withoutFile;
                        } else {
                            result.files.push_back(file);
                            readEditedFile(pictures, record, file, result);
                        }
                    });
    return result;
}

int applyPictureReplacements(PictureMap &pictures, std::vector<PictureReplacement> &replacements)
{
    for (const PictureReplacement &replacement : replacements) {
        if (pictures.count(replacement.index) == 0 || !replacement.eif) {
            throw std::invalid_argument("Replacement for picture " + std::to_string(replacement.index) +
                                        " does not apply");
        }
    }
    for (PictureReplacement &replacement : replacements) {
        PictureRecord &record = pictures.at(replacement.index);
        record.replacement = std::move(replacement.eif);
        record.replaced = true;
    }
    return static_cast<int>(replacements.size());
}

std::vector<std::string> replacementNoteLines(const FolderImport &import)
{
    std::vector<std::string> lines;
    for (const PictureReplacement &replacement : import.replacements) {
        if (replacement.notes.empty())
            continue;
        std::string line = replacement.file.string() + ":";
        for (std::size_t i = 0; i < replacement.notes.size(); ++i)
            line += (i == 0 ? " " : "; ") + replacement.notes[i];
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace Theme
