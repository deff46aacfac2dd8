// loadEif on arbitrary bytes, for every type: it throws std::runtime_error or loads a picture whose
// EIF stream is the input (with the reserved flags byte written as 0) and whose RGBA has
// width x height x 4 bytes.
#include "EifConverter.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> expected = bytes;
    if (expected.size() > 6)
        expected[6] = 0;
    for (int type : {EIF::EIF_TYPE_MONOCHROME, EIF::EIF_TYPE_MULTICOLOR, EIF::EIF_TYPE_SUPERCOLOR}) {
        auto picture = EIF::EifConverter::makeEif(type);
        try {
            picture->loadEif(bytes);
        } catch (const std::runtime_error &) {
            continue;
        }
        if (picture->getEifData() != expected)
            std::abort();
        if (picture->getRgbaData().size() != std::size_t{picture->getWidth()} * picture->getHeight() * 4)
            std::abort();
    }
    return 0;
}
