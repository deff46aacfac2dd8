#pragma once
// Unpack: the image section of a VBF file into header records and decoded pictures.

#include "ImageSection.h"
#include "PictureRecord.h"
#include "Progress.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class VbfFile;

namespace Theme {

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

// Receives the image section's header records, once per unpack, on the calling thread.
using HeaderFn = std::function<void(const std::vector<ImageSection::HeaderRecord> &)>;

// Called once per successfully decoded picture, possibly concurrently from several worker threads, before the
// record enters the map; meant for building display images off the GUI thread. Must not touch the map.
using DecodedFn = std::function<void(const PictureRecord &)>;

// Unpacks binary section 1 of `vbf`:
// 1. `pictures` is emptied;
// 2. section 1 is parsed into a local ImageSection and its header records are handed to `onHeader` (before any
//    picture is decoded, so the caller has them also when a later step fails; not called when getting or parsing
//    the section fails);
// 3. every image item is decoded (decodePicture) into a record of `pictures` with index, name, paletteCrc,
//    type, width, height and eif set and `replaced` false. Pictures are decoded in parallel on all cores;
//    `progress` gets (0, N) ... (N-1, N) in ascending order, one call per picture, none when N is 0.
// Throws imageSectionBytes' error when the file has no section 1, the ImageSection parser's errors (also
// std::invalid_argument / std::out_of_range of its number conversions), and for a picture the PictureError of
// decodePicture for the first failing picture (lowest index). A runtime error thrown by `progress` or `decoded`
// counts as a failure of the picture being handled (a PictureError with its message); other
// exceptions (e.g. std::bad_alloc) propagate as they are. After a failure `pictures` holds the records of all
// pictures before the failing one.
void unpackVBF(VbfFile &vbf, PictureMap &pictures, const HeaderFn &onHeader, const ProgressFn &progress = {},
               const DecodedFn &decoded = {});

// Same, over an image-section blob that is already at hand (e.g. read from a file). Throws like unpackVBF except
// for the missing section.
void unpackImageSection(const std::vector<uint8_t> &blob, PictureMap &pictures, const HeaderFn &onHeader,
                        const ProgressFn &progress = {}, const DecodedFn &decoded = {});

// Decodes one picture archive into `record` (index, name, paletteCrc, type, width, height, eif; `replaced` false).
// This is the one decode of a picture archive that every program and workflow goes through. It inflates the first
// 16 bytes of the member (the EIF header) and checks them before it inflates the rest, so a picture above the picture
// limit (EIF::kMaxPicturePixels) costs no more than its header.
// Throws PictureError with `index`, the member's name when the archive could be read that far (else empty), and as
// what() the plain cause, without any "Picture <index>" prefix: "Can't get image name form archive", "Can't extract
// image from archive" (unzipEIF), "<w> x <h> is larger than the 32-megapixel limit", the codec's header errors, "EIF
// data has <n> bytes; a <w>x<h> picture of type <t> takes exactly <m>" for a member longer than its header announces
// (before it is inflated), "EIF stream too short for its type byte (<n> bytes)", "EIF stream too short for its
// palette block (<n> bytes)" and the codec's other errors. `record` is unchanged after a failure.
void decodePicture(const std::vector<uint8_t> &archive, int index, PictureRecord &record);

}  // namespace Theme
