#pragma once
// Unpack: the image section of a VBF file into header records and picture records. Every picture is decoded once to
// check it; the records keep what the decode found out and where the archive lies, not the pixels.

#include "ImageSection.h"
#include "ImageSectionView.h"
#include "PictureDecode.h"
#include "PictureMap.h"
#include "Progress.h"

#include <functional>
#include <vector>

class VbfFile;

namespace Theme {

// Receives the image section's header records, once per unpack, on the calling thread.
using HeaderFn = std::function<void(const std::vector<ImageSection::HeaderRecord> &)>;

// Called once per successfully decoded picture, possibly concurrently from several worker threads, with its record
// (before it enters the map) and its pixels, which are dropped afterwards; e.g. for thumbnails made while a theme
// opens. Must not touch the map.
using DecodedFn = std::function<void(const PictureRecord &, const EIF::EifImageBase &)>;

// Unpacks binary section 1 of `vbf`, read in place (or decompressed, for a file that stores it compressed: the map
// then holds the blob):
// 1. `pictures` is emptied (records and cached pictures);
// 2. section 1 is located (ImageSectionView) and its header records are handed to `onHeader` (before any picture is
//    decoded, so the caller has them also when a later step fails; not called when getting or reading the section
//    fails);
// 3. every image item is decoded (decodePicture) into a record of `pictures` with index, name, paletteCrc, type,
//    width, height and archive set, no replacement and `replaced` false; the pixels are dropped. Pictures are
//    decoded in parallel on all cores, the pictures decoded at once within a DecodeBudget of the default size (a
//    larger picture alone), so that memory does not grow with the number of cores; `progress` gets (0, N) ... (N-1, N)
//    in ascending order, one call per picture as it has been decoded, naming it, none when N is 0.
// The records' archives are the bytes of section 1 of `vbf`: they stay valid while that section is neither replaced
// nor destroyed (packVBF re-points them); decompressed bytes stay while the map holds them.
// Throws ImageSectionBytes' errors (no section 1, a data format this version cannot read, a stream that does not
// decode), the section reader's errors (also
// std::invalid_argument / std::out_of_range of its number conversions), and for a picture the PictureError of
// decodePicture for the first failing picture (lowest index). A runtime error thrown by `progress` or `decoded`
// counts as a failure of the picture being handled (a PictureError with its message); other exceptions (e.g.
// std::bad_alloc) propagate as they are. After a failure `pictures` holds the records of all pictures before the
// failing one.
void unpackVBF(VbfFile &vbf, PictureMap &pictures, const HeaderFn &onHeader, const ProgressFn &progress = {},
               const DecodedFn &decoded = {});

// Same, over an image-section blob that is already at hand (e.g. read from a file); the records refer to `blob`,
// which must outlive them. Throws like unpackVBF except for the missing section.
void unpackImageSection(const std::vector<uint8_t> &blob, PictureMap &pictures, const HeaderFn &onHeader,
                        const ProgressFn &progress = {}, const DecodedFn &decoded = {});
void unpackImageSection(std::vector<uint8_t> &&blob, PictureMap &pictures, const HeaderFn &onHeader,
                        const ProgressFn &progress = {}, const DecodedFn &decoded = {}) = delete;

// Step 3 alone, over the image items of a section already located: `pictures` is emptied and filled as above, the
// records referring to the view's blob.
void unpackPictures(const ImageSectionView &section, PictureMap &pictures, const ProgressFn &progress = {},
                    const DecodedFn &decoded = {});

}  // namespace Theme
