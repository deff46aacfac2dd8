#pragma once
// A read-only range of bytes that someone else owns, e.g. one item inside an image-section blob: what reads bytes in
// place takes instead of a copy. The owner must keep the bytes alive and unchanged while a view is used.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ByteView {
public:
    constexpr ByteView() = default;
    constexpr ByteView(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    // The whole of `bytes`; implicit, so that a byte buffer can be passed wherever a view is taken.
    ByteView(const std::vector<uint8_t> &bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    const uint8_t *data() const { return m_data; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const uint8_t *begin() const { return m_data; }
    const uint8_t *end() const { return m_data + m_size; }

    // A copy of the bytes.
    std::vector<uint8_t> toVector() const { return std::vector<uint8_t>(begin(), end()); }

    // Byte for byte.
    friend bool operator==(ByteView a, ByteView b)
    {
        return a.m_size == b.m_size && (a.m_size == 0 || std::memcmp(a.m_data, b.m_data, a.m_size) == 0);
    }
    friend bool operator!=(ByteView a, ByteView b) { return !(a == b); }

private:
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
};
