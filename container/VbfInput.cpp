/*
 * Delivers VBF bytes in order: the base class checks and counts each read, and the subclasses only
 * fetch.
 */
#include "VbfInput.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "ReadOnlyFile.h"

void VbfInput::read(uint8_t *out, size_t count)
{
    if (count > remaining())
        throw std::logic_error("VbfInput: read past the end");
    const size_t got = count == 0 ? 0 : readSome(out, count);
    // Counted before the check, so the message includes this read: 100 bytes earlier and 20 of 50
    // now give 120.
    m_consumed += got;
    if (got < count)
        throw std::runtime_error("Read VBF file error. Only " + std::to_string(m_consumed) + " bytes could be read");
}

VbfFileInput::VbfFileInput(ReadOnlyFile &file) : VbfInput(file.size()), m_file(file) {}

size_t VbfFileInput::readSome(uint8_t *out, size_t count) { return m_file.read(out, count); }

size_t VbfBufferInput::readSome(uint8_t *out, size_t count)
{
    // No check is needed here: read keeps count within remaining(), and m_offset advances in step
    // with m_consumed.
    std::memcpy(out, m_bytes.data() + m_offset, count);
    m_offset += count;
    return count;
}
