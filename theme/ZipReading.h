#pragma once
// Reading zip archives held in memory (picture archives, mod packages): the archive opened in place and a member
// inflated in steps, so that what a member declares is checked before it costs memory.

#include "ByteView.h"
#include "ZipHandles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Theme {

// Opens the zip archive `bytes` read-only and in place (the bytes must outlive the archive). Returns null when the
// bytes do not open as a zip archive; zero bytes are no archive (libzip would take them for a new empty one).
ArchivePtr openZipBuffer(ByteView bytes);

// One member of an open archive, inflated in steps: a caller may read the start, check it, and only then inflate the
// rest. Every failure throws std::runtime_error with the message given to the constructor, so that each kind of
// archive keeps its own wording.
class ZipMemberReader {
public:
    // Opens member `index` of `archive` (which must outlive the reader), whose declared uncompressed size is `size`;
    // nothing is inflated yet. Throws when the member cannot be opened.
    ZipMemberReader(zip_t *archive, zip_uint64_t index, uint64_t size, std::string failure);

    uint64_t size() const { return m_size; }

    // Inflates the first min(count, size()) bytes of the member; call it once, before readRest. Throws when they
    // cannot be inflated.
    std::vector<uint8_t> readStart(uint64_t count);

    // Appends the rest of the member to `data`, which holds what readStart returned (or nothing), so that it holds
    // exactly size() bytes, and checks that the member ends there with a good CRC. Buffers grow with what is actually
    // inflated, not with the declared size. Throws when the member cannot be inflated, is shorter or longer than
    // declared, or fails its CRC.
    void readRest(std::vector<uint8_t> &data);

private:
    // Inflates exactly `count` more bytes into `data` from offset `got` on.
    void inflateInto(std::vector<uint8_t> &data, uint64_t got, uint64_t count);

    uint64_t m_size;
    std::string m_failure;
    MemberPtr m_member;
};

}  // namespace Theme
