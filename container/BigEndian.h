#pragma once
// Big-endian integer access for VBF section frames.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Reads big-endian integers from a byte range; callers check `remaining()` before each read.
class BigEndianReader {
public:
    BigEndianReader(const uint8_t *data, size_t size, size_t offset) : m_data(data), m_size(size), m_offset(offset) {}

    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_offset < m_size ? m_size - m_offset : 0; }
    const uint8_t *current() const { return m_data + m_offset; }

    // Each read needs remaining() >= its size; they never read past the range.
    uint32_t u32()
    {
        const uint8_t *p = take(4);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    uint16_t u16()
    {
        const uint8_t *p = take(2);
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    void skip(size_t count) { take(count); }

private:
    const uint8_t *take(size_t count)
    {
        if (count > remaining())
            throw std::logic_error("BigEndianReader: read past the end");
        const uint8_t *p = m_data + m_offset;
        m_offset += count;
        return p;
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset;
};

// Writes `value` big-endian into out[0..3] / out[0..1].
inline void putBigEndian32(uint8_t *out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}
inline void putBigEndian16(uint8_t *out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}
