#pragma once
// Big-endian integer access for VBF section frames.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Reads big-endian integers from a byte range; callers check `remaining()` before each read.
class BigEndianReader {
public:
    BigEndianReader(const uint8_t *data, size_t size, size_t offset) : data_(data), size_(size), offset_(offset) {}

    size_t offset() const { return offset_; }
    size_t remaining() const { return offset_ < size_ ? size_ - offset_ : 0; }
    const uint8_t *current() const { return data_ + offset_; }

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
        const uint8_t *p = data_ + offset_;
        offset_ += count;
        return p;
    }

    const uint8_t *data_;
    size_t size_;
    size_t offset_;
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
