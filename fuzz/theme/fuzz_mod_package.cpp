// readModPackage on arbitrary bytes: it throws std::runtime_error or returns a package whose manifest names exactly its
// files, each picture's PNG of the listed size, within the content limit; such a package survives our own writer and
// reader unchanged.
#include "ModPackage.h"
#include "PngCodec.h"

#include <cstdlib>
#include <stdexcept>

namespace {

void check(const Theme::ModPackage &package)
{
    const Theme::ModManifest &manifest = package.manifest;
    uint64_t total = 0;
    for (const auto &file : package.files) {
        total += file.second.size();
    }
    if (package.files.size() != manifest.pictures.size() + manifest.fonts.size() || total > Theme::kMaxModContentSize) {
        std::abort();
    }
    for (const Theme::ModPicture &picture : manifest.pictures) {
        uint32_t width = 0, height = 0;
        EIF::PngCodec::measure(package.files.at(picture.file), picture.file, width, height);
        if (width != picture.width || height != picture.height) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Theme::ModPackage package;
    try {
        package = Theme::readModPackage(ByteView(data, size));
    } catch (const std::runtime_error &) {
        return 0;
    }
    check(package);
    const Theme::ModPackage again = Theme::readModPackage(Theme::zipModPackage(package, std::time_t(1714564800)));
    if (Theme::manifestJson(again.manifest) != Theme::manifestJson(package.manifest) || again.files != package.files) {
        std::abort();
    }
    return 0;
}
