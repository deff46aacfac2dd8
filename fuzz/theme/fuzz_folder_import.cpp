// The import of an edited picture folder (import-pictures, the editor's folder import) on arbitrary files: the input
// is cut into files, each a kind byte (which of the theme's three pictures, and PNG or BMP) and a 4-byte
// little-endian length followed by its bytes, written under the picture's export name. Whatever the files hold, the
// import counts every picture once, lists only files it read, and replaces a picture only with one of its own size
// and type.
#include "EifConverter.h"
#include "ExportPath.h"
#include "FuzzWorkDir.h"
#include "PictureArchive.h"
#include "PictureFolderImport.h"
#include "ThemeUnpack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// A theme of three small pictures of each type, unpacked once.
struct SmallTheme {
    SmallTheme()
    {
        ImageSection section;
        const struct {
            const char *name;
            int type;
            uint32_t width, height;
        } pictures[] = {{"a.eif", EIF::EIF_TYPE_SUPERCOLOR, 4, 3},
                        {"dir/b.eif", EIF::EIF_TYPE_MULTICOLOR, 2, 2},
                        {"c.eif", EIF::EIF_TYPE_MONOCHROME, 5, 1}};
        for (const auto &p : pictures) {
            auto eif = EIF::EifConverter::makeEif(p.type);
            eif->setRgbaData(p.width, p.height, std::vector<uint8_t>(size_t{p.width} * p.height * 4, 0x80));
            section.imageSections.push_back({ImageSection::ZIP, p.width, p.height, uint8_t(p.type), {}});
            Theme::CompressAndReplaceEIF(section, int(section.imageSections.size() - 1), eif->getEifData(), p.name);
        }
        section.SaveToVector(blob);
        Theme::unpackImageSection(blob, map, {});
    }
    std::vector<uint8_t> blob;
    Theme::PictureMap map;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const SmallTheme theme;
    static const FuzzWorkDir scratch;
    const std::filesystem::path folder = scratch / "pictures";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    std::set<std::filesystem::path> written;
    while (size >= 5) {
        const int index = data[0] % 3;
        const char *extension = data[0] & 0x80 ? ".png" : ".bmp";
        uint32_t length = 0;
        std::memcpy(&length, data + 1, 4);
        data += 5;
        size -= 5;
        length = std::min<uint32_t>(length, uint32_t(size));
        const auto relative = Theme::exportRelativePath(theme.map.at(index).name, index, extension);
        std::filesystem::create_directories((folder / relative).parent_path());
        written.insert(scratch.write((std::filesystem::path("pictures") / relative).string(), data, length));
        data += length;
        size -= length;
    }

    Theme::FolderImport import;
    try {
        import = Theme::readPictureFolder(theme.map, folder);
    } catch (const std::runtime_error &) {
        std::abort();  // the folder exists: every file's trouble is a failure of its picture
    }
    const size_t counted =
        import.replacements.size() + size_t(import.unchanged) + size_t(import.withoutFile) + import.failures.size();
    if (counted != theme.map.size())
        std::abort();
    for (const auto &file : import.files)
        if (!written.count(file))
            std::abort();
    for (const auto &replacement : import.replacements) {
        const Theme::PictureRecord &record = theme.map.at(replacement.index);
        if (!replacement.eif || replacement.eif->getWidth() != record.width ||
            replacement.eif->getHeight() != record.height || replacement.eif->getType() != record.type)
            std::abort();
    }
    return 0;
}
