#pragma once
// Bounds-checked little-endian reads from a byte range that the reader does not own.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

class ByteReader {
public:
    ByteReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    size_t size() const { return m_size; }

    // True when `length` bytes starting at `offset` lie inside the range. Offsets and lengths are
    // 64-bit so that sums of 32-bit counts cannot wrap.
    bool contains(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

    // Pointer to `length` bytes at `offset`; throws std::out_of_range when they are not all inside.
    const uint8_t *at(uint64_t offset, uint64_t length) const
    {
        if (!contains(offset, length))
            throw std::out_of_range("ByteReader: read beyond the end of the data");
        return m_data + offset;
    }

    uint32_t u32(uint64_t offset) const
    {
        const uint8_t *p = at(offset, 4);
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }

    uint8_t u8(uint64_t offset) const { return *at(offset, 1); }

private:
    const uint8_t *m_data;
    size_t m_size;
};
