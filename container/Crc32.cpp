/*
 * Feeds a buffer of any size to zlib's crc32 in pieces, passing each result on as the next start
 * value.
 */
#include "Crc32.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

uint32_t crc32Update(uint32_t crc, const uint8_t *data, size_t size)
{
    // zlib takes uInt lengths; larger buffers go in pieces.
    constexpr size_t kChunk = std::numeric_limits<uInt>::max() / 2 + 1;
    uLong value = crc;
    while (size > 0) {
        const size_t piece = std::min(size, kChunk);
        // With a 32-bit uInt, 5 GiB goes in as 2, 2 and 1 GiB.
        value = crc32(value, data, static_cast<uInt>(piece));
        data += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(value);
}
