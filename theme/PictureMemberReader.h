#pragma once
// The first member of a picture archive, inflated in steps: a caller reads the start of the member (the EIF header),
// checks it, and only then inflates the rest, so a member that declares a huge picture costs no more than its start.

#include "ByteView.h"
#include "ZipReading.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Theme {

class PictureMemberReader {
public:
    // Opens the zip archive `archive` (read in place: it must outlive the reader) and its first member; nothing
    // is inflated yet. Throws std::runtime_error "Can't get image name form archive" when the bytes do not open as a
    // zip archive (empty input included), and "Can't extract image from archive" when the archive has no member or
    // member 0 cannot be opened.
    explicit PictureMemberReader(ByteView archive);

    // The member's stored name (raw bytes) and its declared uncompressed size, as the archive states them.
    const std::string &name() const { return m_name; }
    uint64_t size() const { return m_size; }

    // Inflates the first min(count, size()) bytes of the member; call it once, before readRest.
    // Throws std::runtime_error "Can't extract image from archive" when they cannot be inflated.
    std::vector<uint8_t> readStart(uint64_t count) { return m_member.readStart(count); }

    // Appends the rest of the member to `data`, which holds what readStart returned (or nothing), so that it holds
    // exactly size() bytes, and checks that the member ends there with a good CRC. Buffers grow with what is actually
    // inflated, not with the declared size. Throws std::runtime_error "Can't extract image from archive" when the
    // member cannot be inflated, is shorter or longer than declared, or fails its CRC.
    void readRest(std::vector<uint8_t> &data) { m_member.readRest(data); }

private:
    // Filled while m_archive is opened, so declared before it; the member is closed before its archive.
    std::string m_name;
    uint64_t m_size = 0;
    ArchivePtr m_archive;
    ZipMemberReader m_member;
};

// Opens `archive` for reading and returns it with the stored name and declared size of its first member.
// Throws like the reader's constructor, except that the first member is not opened.
ArchivePtr openPictureArchive(ByteView archive, std::string &name, uint64_t &size);

}  // namespace Theme
