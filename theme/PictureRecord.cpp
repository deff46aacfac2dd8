/*
 * Computes the palette key from the raw EIF bytes, without decoding any pixels.
 */
#include "PictureRecord.h"

#include "Crc16.h"
#include "EifHeader.h"

#include <stdexcept>

namespace Theme {

uint16_t paletteCrcOf(const std::vector<uint8_t> &eif)
{
    using EIF::EifHeader;
    const std::optional<uint8_t> type = EifHeader::peekType(eif);
    if (!type) {
        throw std::runtime_error("EIF stream too short for its type byte (" + std::to_string(eif.size()) + " bytes)");
    }
    if (*type != EIF::EIF_TYPE_MULTICOLOR) {
        return 0;
    }
    // The block covers bytes 16 to 783, so 783 bytes throw and 784 pass. Without this check the
    // CRC would read past the vector's end.
    if (eif.size() < EifHeader::kPaletteOffset + EifHeader::kPaletteBlockSize) {
        throw std::runtime_error("EIF stream too short for its palette block (" + std::to_string(eif.size()) +
                                 " bytes)");
    }
    return crc16Ccitt(eif.data() + EifHeader::kPaletteOffset, EifHeader::kPaletteBlockSize);
}

}  // namespace Theme
