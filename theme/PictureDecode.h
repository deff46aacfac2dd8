#pragma once
// The one decode of a picture archive: every program and workflow that needs a picture's pixels goes through it, so
// the picture limit and the messages are the same everywhere.

#include "ByteView.h"
#include "EifImageBase.h"
#include "PictureRecord.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Theme {

class PictureMemberReader;

// A failure that belongs to one picture. what() is the plain message of the cause (e.g. "Can't get image name form
// archive" or the codec's text); `index` tells which picture failed and `name` its archive member's name when the
// archive could be read that far (else empty), so that messages can name the picture.
class PictureError : public std::runtime_error {
public:
    PictureError(int index, std::string name, const std::string &message)
        : std::runtime_error(message), index(index), name(std::move(name))
    {
    }
    int index;
    std::string name;
};

// One decoded picture archive: its record (index, name, paletteCrc, type, width, height; `archive` is the archive
// decoded, no replacement, `replaced` false) and its pixels.
struct DecodedPicture {
    PictureRecord record;
    std::unique_ptr<EIF::EifImageBase> picture;
};

// Decodes the picture archive `archive` of picture `index`. It inflates the first 16 bytes of the member (the EIF
// header) and checks them before it inflates the rest, so a picture above the picture limit (EIF::kMaxPicturePixels)
// costs no more than its header. Memory: the member's EIF stream and the picture, while it runs.
// Throws PictureError with `index`, the member's name when the archive could be read that far (else empty), and as
// what() the plain cause, without any "Picture <index>" prefix: "Can't get image name form archive", "Can't extract
// image from archive" (unzipEIF), "<w> x <h> is larger than the 32-megapixel limit", the codec's header errors, "EIF
// data has <n> bytes; a <w>x<h> picture of type <t> takes exactly <m>" for a member longer than its header announces
// (before it is inflated), "EIF stream too short for its type byte (<n> bytes)", "EIF stream too short for its
// palette block (<n> bytes)" and the codec's other errors.
DecodedPicture decodePicture(ByteView archive, int index);

// decodePicture in two steps, so that a caller learns what a decode will hold before it inflates the picture (to take
// a share of a DecodeBudget): the constructor opens the archive and reads and checks the EIF header; decode()
// inflates and decodes the rest. Both throw what decodePicture throws, each for its step.
class PictureDecoder {
public:
    PictureDecoder(ByteView archive, int index);
    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;
    ~PictureDecoder();

    // The bytes the decode will hold at its peak, from the header: the EIF stream, the RGBA pixels and a type-7
    // picture's indices; 0 for a stream too short for a header (the decode then fails on a few bytes).
    uint64_t cost() const { return m_cost; }
    // Call once.
    DecodedPicture decode();

private:
    ByteView m_archive;
    int m_index;
    std::unique_ptr<PictureMemberReader> m_member;
    std::vector<uint8_t> m_start;  // the member's first bytes (its EIF header), checked
    uint64_t m_cost = 0;
};

}  // namespace Theme
