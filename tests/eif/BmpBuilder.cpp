/*
 * Puts together a BMP file in memory from the fields of BmpBuilder, without checking that they fit
 * each other, so tests can also make broken files. Header and palette come first, then the padded
 * rows; the file header is filled last because it needs the sizes of both.
 */
#include "BmpBuilder.h"

namespace {

// Low byte first; higher bits are dropped, so a negative height keeps its two's complement form.
void put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> BmpBuilder::build() const
{
    std::vector<uint8_t> info;
    put32(info, headerSize);
    if (headerSize == 12) {
        put16(info, static_cast<uint32_t>(width));
        put16(info, static_cast<uint32_t>(topDown ? -height : height));
        put16(info, 1);
        put16(info, bitCount);
    } else {
        put32(info, static_cast<uint32_t>(width));
        put32(info, static_cast<uint32_t>(topDown ? -height : height));
        put16(info, 1);
        put16(info, bitCount);
        put32(info, compression);
        put32(info, 0);  // image size: may be 0 for uncompressed files
        put32(info, 2835);
        put32(info, 2835);
        put32(info, static_cast<uint32_t>(palette.size()));
        put32(info, 0);
        if (headerSize >= 56) {
            for (uint32_t mask : masks)
                put32(info, mask);
            if (headerSize >= 108) {
                put32(info, 0x73524742);  // "sRGB"
                // Fills the rest of the 108 or 124 bytes with zeros.
                info.resize(headerSize, 0);
            }
        } else if (compression == 3) {
            // These masks follow the 40 bytes and are not counted in headerSize; they move the
            // pixels to offset 66.
            for (int i = 0; i < 3; ++i)
                put32(info, masks[static_cast<std::size_t>(i)]);
        }
    }
    for (uint32_t entry : palette) {
        info.push_back(static_cast<uint8_t>(entry));
        info.push_back(static_cast<uint8_t>(entry >> 8));
        info.push_back(static_cast<uint8_t>(entry >> 16));
        if (headerSize != 12)
            info.push_back(0);
    }

    std::vector<uint8_t> pixels;
    // Goes by the rows given, not by `height`, so a file can hold fewer rows than it declares.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<uint8_t> &row = rows[topDown ? i : rows.size() - 1 - i];
        pixels.insert(pixels.end(), row.begin(), row.end());
        // Earlier rows already end on a multiple of 4, so rounding the total pads this row: 9
        // bytes become 12.
        pixels.resize((pixels.size() + 3) / 4 * 4, 0);
    }

    std::vector<uint8_t> file{'B', 'M'};
    const uint32_t offset = static_cast<uint32_t>(14 + info.size());
    put32(file, static_cast<uint32_t>(offset + pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}
