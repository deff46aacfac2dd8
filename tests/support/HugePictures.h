#pragma once
// Small files that declare huge pictures, for tests of bounded decoding: a few hundred kilobytes that would take
// gigabytes to decode. The zero bytes are deflated in chunks, so building a fixture never holds the picture itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One member of zipOfZeroMembers: `prefix` followed by `zeros` zero bytes.
struct ZeroMember {
    std::string name;
    std::vector<uint8_t> prefix;
    uint64_t zeros = 0;
    // The uncompressed size both headers declare; the true size when not given. A smaller one makes a member that
    // inflates to more than it declares.
    std::optional<uint64_t> declaredSize;
};

// A zip archive of `members` in their order (names may repeat), each deflated (method 8) with the CRC-32 of its
// bytes, no zip64 records. A gigabyte of zeros deflates to about a megabyte. Throws std::runtime_error when zlib
// fails or a member or the archive passes 4 GiB.
std::vector<uint8_t> zipOfZeroMembers(const std::vector<ZeroMember> &members);

// A one-member zip archive whose member `name` is `prefix` followed by `zeros` zero bytes, deflated (method 8),
// with correct sizes and CRC-32 in both headers. Throws std::runtime_error when zlib fails.
std::vector<uint8_t> zipOfZeros(const std::string &name, const std::vector<uint8_t> &prefix, uint64_t zeros);

// The 16-byte EIF header of a picture (signature, version 1, `type`, L = width x height x bytes per pixel, width,
// height), written out by hand.
std::vector<uint8_t> eifHeaderBytes(uint8_t type, uint16_t width, uint16_t height);

// The picture archive of an all-zero EIF picture of the given type and size (a type-7 picture gets an all-zero
// palette block), member named `name`.
std::vector<uint8_t> zeroPictureArchive(const std::string &name, uint8_t type, uint16_t width, uint16_t height);

// A valid PNG file of width x height black 8-bit grey pixels (every row filter 0).
std::vector<uint8_t> blackPng(uint32_t width, uint32_t height);

// A PNG file whose header declares width x height 8-bit grey pixels (no interlace) and whose image data is
// `dataBytes` zero bytes, deflated: (width + 1) x height of them make blackPng, a gigabyte makes a data bomb of
// about a megabyte.
std::vector<uint8_t> greyPngWithData(uint32_t width, uint32_t height, uint64_t dataBytes);

}  // namespace testsupport
