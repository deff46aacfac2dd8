// import-pictures FILE.vbf DIR OUT.vbf: the batch form of replace. Every picture whose export file (as
// export-pictures names it; a PNG file wins over a BMP file) is in DIR and differs in pixels from the current
// picture is replaced; then the theme is packed as the editor's Save does.

#include <filesystem>
#include <map>
#include <stdexcept>

#include "Command.h"
#include "ExportPath.h"
#include "ProgressBar.h"
#include "ThemeReplace.h"
#include "ThemeSteps.h"

namespace clustertool {

namespace {

// The export file of `record` in `folder`: the PNG file when there is one, else the BMP file, else empty.
std::filesystem::path findExportFile(const Theme::PictureRecord &record, const std::filesystem::path &folder)
{
    for (const char *extension : {".png", ".bmp"}) {
        const auto path = folder / Theme::exportRelativePath(record.name, record.index, extension);
        if (std::filesystem::is_regular_file(path))
            return path;
    }
    return {};
}

// Member names that differ only in their extension (or in folder parts the export drops) share one export file,
// and the export writes it for the picture with the highest index last. Only that picture may be compared with
// the file: any other would be "changed" into its neighbour's pixels, or fail for the neighbour's size.
std::map<std::filesystem::path, int> exportFileOwners(const Theme::PictureMap &pictures)
{
    std::map<std::filesystem::path, int> owners;
    for (const auto &[index, record] : pictures)
        owners[Theme::exportRelativePath(record.name, index, ".bmp")] = index;
    return owners;
}

// Loads `file` into `record` when its pixels differ from the record's picture; returns whether it did. Loading
// goes through the theme core's replace on a scratch record, so the size check and the conversion into the
// record's type are the editor's, and the comparison is made after that conversion.
bool replaceWhenChanged(Theme::PictureRecord &record, const std::filesystem::path &file)
{
    Theme::PictureRecord candidate;
    candidate.index = record.index;
    candidate.name = record.name;
    candidate.type = record.type;
    candidate.width = record.width;
    candidate.height = record.height;
    try {
        Theme::ReplacePicture(candidate, file);
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    if (record.eif && candidate.eif->getRgbaData() == record.eif->getRgbaData())
        return false;
    record.eif = std::move(candidate.eif);
    record.replaced = true;
    return true;
}

}  // namespace

int runImportPictures(const ParsedArgs &args, const Console &console)
{
    OpenTheme theme = openTheme(args.positional[0], console);
    auto &pictures = theme.pictures;

    const std::filesystem::path folder = args.positional[1];
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("Folder '" + folder.string() + "' not found");
    const auto owners = exportFileOwners(pictures);
    size_t replaced = 0;
    {
        ProgressBar bar(console, "Reading");
        const int total = static_cast<int>(pictures.size());
        int done = 0;
        for (auto &[index, record] : pictures) {
            bar.update(done++, total);
            if (owners.at(Theme::exportRelativePath(record.name, index, ".bmp")) != index)
                continue;
            if (const auto file = findExportFile(record, folder); !file.empty() && replaceWhenChanged(record, file))
                ++replaced;
        }
    }
    packTheme(theme.vbf, pictures, theme.header, args.positional[2], console);
    console.out << "pictures replaced: " << replaced << '\n';
    return 0;
}

}  // namespace clustertool
