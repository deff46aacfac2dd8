// loadBmp on arbitrary file contents (through a temporary file): it throws std::runtime_error or loads
// a picture that survives our own BMP export and import unchanged, and converts to every type.
#include "BmpCodec.h"
#include "EifConverter.h"

#include "FuzzWorkDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzWorkDir scratch;
    const std::filesystem::path path = scratch.write("input.bmp", data, size);

    auto picture = EIF::EifConverter::makeEif(EIF::EIF_TYPE_SUPERCOLOR);
    try {
        picture->loadBmp(path);
    } catch (const std::runtime_error &) {
        return 0;
    }
    const uint32_t width = picture->getWidth();
    const uint32_t height = picture->getHeight();
    const std::vector<uint8_t> &rgba = picture->getRgbaData();
    if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4)
        std::abort();

    const std::vector<uint8_t> exported = EIF::BmpCodec::encode(width, height, rgba, true);
    if (EIF::BmpCodec::decode(exported, path).rgba != rgba)
        std::abort();

    for (int type : {EIF::EIF_TYPE_MONOCHROME, EIF::EIF_TYPE_MULTICOLOR}) {
        auto converted = EIF::EifConverter::makeEif(type);
        converted->setRgbaData(width, height, rgba);
        for (std::size_t i = 3; type == EIF::EIF_TYPE_MULTICOLOR && i < rgba.size(); i += 4) {
            if (converted->getRgbaData()[i] != rgba[i])
                std::abort();
        }
    }
    return 0;
}
