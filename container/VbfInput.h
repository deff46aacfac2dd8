#pragma once
// The bytes of a VBF file as the reader takes them in: in order and once, from a file or from memory. A file is
// read straight into the buffers of its sections, so it is never held whole beside them.

#include <cstddef>
#include <cstdint>
#include <vector>

class ReadOnlyFile;

class VbfInput {
public:
    virtual ~VbfInput() = default;
    VbfInput(const VbfInput &) = delete;
    VbfInput &operator=(const VbfInput &) = delete;

    // Bytes in all: the file's size when it was opened, or the buffer's size.
    size_t size() const { return m_size; }
    size_t remaining() const { return m_size - m_consumed; }

    // Reads the next `count` bytes, which must not exceed remaining(), into `out`.
    // Throws std::runtime_error "Read VBF file error. Only <n> bytes could be read" (<n> counted from the start)
    // when the source delivers fewer.
    void read(uint8_t *out, size_t count);

protected:
    explicit VbfInput(size_t size) : m_size(size) {}
    // Reads up to `count` bytes into `out`; fewer only when the source ends early or fails.
    virtual size_t readSome(uint8_t *out, size_t count) = 0;

private:
    size_t m_size;
    size_t m_consumed = 0;
};

// An open file, read from its current position on.
class VbfFileInput : public VbfInput {
public:
    explicit VbfFileInput(ReadOnlyFile &file);

private:
    size_t readSome(uint8_t *out, size_t count) override;
    ReadOnlyFile &m_file;
};

// Bytes in memory, which must outlive the input.
class VbfBufferInput : public VbfInput {
public:
    explicit VbfBufferInput(const std::vector<uint8_t> &bytes) : VbfInput(bytes.size()), m_bytes(bytes) {}

private:
    size_t readSome(uint8_t *out, size_t count) override;
    const std::vector<uint8_t> &m_bytes;
    size_t m_offset = 0;
};
