// loadPng on arbitrary file contents (through a temporary file): it throws std::runtime_error or loads a
// picture whose RGBA survives our own PNG export and import unchanged, alpha included, for every type.
#include "EifConverter.h"
#include "FuzzWorkDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzWorkDir scratch;
    const std::filesystem::path path = scratch.write("input.png", data, size);
    const std::filesystem::path output = scratch / "output.png";

    for (int type : {EIF::EIF_TYPE_MONOCHROME, EIF::EIF_TYPE_MULTICOLOR, EIF::EIF_TYPE_SUPERCOLOR}) {
        auto picture = EIF::EifConverter::makeEif(type);
        try {
            picture->loadPng(path);
        } catch (const std::runtime_error &) {
            return 0;
        }
        const std::vector<uint8_t> &rgba = picture->getRgbaData();
        if (picture->getWidth() == 0 || picture->getHeight() == 0 ||
            rgba.size() != std::size_t{picture->getWidth()} * picture->getHeight() * 4)
            std::abort();

        picture->savePng(output);
        auto reloaded = EIF::EifConverter::makeEif(type);
        reloaded->loadPng(output);
        if (reloaded->getRgbaData() != rgba)
            std::abort();
    }
    return 0;
}
