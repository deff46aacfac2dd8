#include "PictureRecord.h"

#include "Crc16.h"

#include <stdexcept>

namespace Theme {

namespace {
constexpr size_t kPaletteBegin = 16;
constexpr size_t kPaletteEnd = 784;
}  // namespace

uint16_t paletteCrcOf(const std::vector<uint8_t> &eif)
{
    if (eif.size() < 8) {
        throw std::runtime_error("EIF stream too short for its type byte (" + std::to_string(eif.size()) + " bytes)");
    }
    if (eif[7] != EIF::EIF_TYPE_MULTICOLOR) {
        return 0;
    }
    if (eif.size() < kPaletteEnd) {
        throw std::runtime_error("EIF stream too short for its palette block (" + std::to_string(eif.size()) +
                                 " bytes)");
    }
    return crc16Ccitt(eif.data() + kPaletteBegin, kPaletteEnd - kPaletteBegin);
}

}  // namespace Theme
