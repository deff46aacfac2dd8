#include "Crc16.h"

#include <array>

namespace {

constexpr uint16_t kPolynomial = 0x1021;

// tables[k][b] is the CRC register after feeding byte b followed by k zero bytes into a zero register,
// so eight bytes can be folded in with eight independent lookups per step.
using Crc16Tables = std::array<std::array<uint16_t, 256>, 8>;

constexpr Crc16Tables makeTables()
{
    Crc16Tables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        tables[0][byte] = crc;
    }
    for (size_t k = 1; k < tables.size(); ++k) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const uint16_t prev = tables[k - 1][byte];
            tables[k][byte] = static_cast<uint16_t>((prev << 8) ^ tables[0][prev >> 8]);
        }
    }
    return tables;
}

constexpr Crc16Tables kTables = makeTables();

}  // namespace

uint16_t crc16Ccitt(const uint8_t *data, size_t size, uint16_t crc)
{
    const auto &t = kTables;
    while (size >= 8) {
        // The register overlaps the first two bytes of the block.
        crc = static_cast<uint16_t>(t[7][(data[0] ^ (crc >> 8)) & 0xFF] ^ t[6][(data[1] ^ crc) & 0xFF] ^ t[5][data[2]] ^
                                    t[4][data[3]] ^ t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]]);
        data += 8;
        size -= 8;
    }
    while (size-- > 0)
        crc = static_cast<uint16_t>((crc << 8) ^ t[0][((crc >> 8) ^ *data++) & 0xFF]);
    return crc;
}

uint16_t crc16Ccitt(const std::vector<uint8_t> &data, uint16_t crc)
{
    return crc16Ccitt(data.data(), data.size(), crc);
}
