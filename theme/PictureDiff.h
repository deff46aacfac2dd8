#pragma once
// Comparison of the pictures of two image sections by index: decoded in parallel, a pair at a time, never all
// pictures of a theme at once.

#include "DescriptorCheck.h"
#include "ImageSectionView.h"
#include "PictureDecode.h"
#include "Progress.h"
#include "ThemeDiffError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Theme {

// A picture's descriptor in the image section: the width, height and type the cluster lays the picture out by.
struct PictureDescriptor {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t type = 0;

    bool operator==(const PictureDescriptor &other) const
    {
        return width == other.width && height == other.height && type == other.type;
    }
    bool operator!=(const PictureDescriptor &other) const { return !(*this == other); }
};

// A picture that differs between the two sections. At least one of the five flags is set.
struct PictureChange {
    int index = 0;  // counted from 0, as `clustertool pictures` shows it
    std::string nameA, nameB;
    uint8_t typeA = 0, typeB = 0;
    uint16_t widthA = 0, heightA = 0, widthB = 0, heightB = 0;
    bool nameChanged = false;
    bool typeChanged = false;
    bool sizeChanged = false;    // width or height
    bool pixelsChanged = false;  // the decoded RGBA pixels; set whenever sizeChanged is
    // Pixels whose RGBA values differ, when the pixels changed and the sizes are equal; else nothing.
    std::optional<uint64_t> pixelsDiffering;
    // The image items' descriptors differ and at least one disagrees with its archive (a descriptor that changed
    // along with its picture is no news); descriptorA and descriptorB are set only then.
    bool descriptorChanged = false;
    PictureDescriptor descriptorA, descriptorB;
};

// A picture whose descriptor disagrees with its archive in one of the two sections, where the other section has no
// such picture or not the same disagreement: a difference, which `verify` of that theme would fail.
struct DescriptorProblem {
    DiffSide side = DiffSide::A;
    std::string name;             // the archive member's name in that section
    DescriptorMismatch mismatch;  // its index is the picture's
};

// A picture that only one of the sections has.
struct PictureEntry {
    int index = 0;
    std::string name;  // its archive member's name
};

struct PicturesDiff {
    int countA = 0;
    int countB = 0;
    std::vector<PictureChange> changed;  // ascending index
    std::vector<PictureEntry> added;     // indices only the second section has, ascending
    std::vector<PictureEntry> removed;   // indices only the first section has, ascending
    // Pictures whose archives differ in bytes while name, type, size, pixels and descriptor are equal: not changes.
    int reencoded = 0;
    std::vector<DescriptorProblem> descriptorProblems;  // ascending index, A before B at one index

    bool same() const { return changed.empty() && added.empty() && removed.empty() && descriptorProblems.empty(); }
};

// Compares two decoded pictures (as decodePicture gives them) by name, type, size and RGBA pixels. Returns nothing
// when all four are equal; the result's index is that of `a`.
std::optional<PictureChange> compareDecodedPictures(const DecodedPicture &a, const DecodedPicture &b);

// Compares the image items `a` and `b` (read in place) by index. Pictures whose archives are byte for byte the same are
// equal unless their descriptors differ; the archive is decoded once, from `a`, only to check that it unpacks. Every
// picture's descriptor is compared with the header its decode read: the descriptorProblems.  Every other picture of
// both lists is decoded (decodePicture), including those past the shorter list, and a pair is compared with
// compareDecodedPictures and dropped. Pictures are decoded in parallel on all cores; at most one pair per thread is
// held decoded, and the pairs decoded at once stay within a DecodeBudget of the default size (a pair larger than it is
// decoded alone), so memory does not grow with the number of cores. `progress` gets (0, N) ... (N-1, N) in ascending
// order, one call per index, N being the longer list's length; none when N is 0. Throws ThemeDiffError naming the side,
// the index and the member name of the first picture (lowest index, A before B) that fails to decode, with the message
// of decodePicture's error. Exceptions thrown by `progress` and those that are not std::runtime_error (e.g.
// std::bad_alloc) propagate as they are.
PicturesDiff comparePictures(const std::vector<ImageSectionView::ItemRef> &a,
                             const std::vector<ImageSectionView::ItemRef> &b, const ProgressFn &progress = {});

}  // namespace Theme
