#pragma once

#include "EifImage16bit.h"
#include "EifImageBase.h"

#include <memory>
#include <vector>

namespace EIF {

// Factory of pictures and palette sharing for groups of type-7 pictures.
class EifConverter {
public:
    // A new empty picture of the given EIF type (4, 7 or 14; 7 gives an EifImage16bit).
    // Throws std::runtime_error "Unsupported EIF type N" for any other value.
    static std::unique_ptr<EifImageBase> makeEif(int type);

    // Gives all pictures one common palette and rewrites their indices to it, in place; order and
    // count are kept and alpha bytes never change. At most 256 distinct colours over all pictures give
    // an exact palette (every picture's RGBA unchanged); more are reduced with a perceptual quantizer
    // weighted by pixel counts, each pixel taking the nearest palette colour. Strong guarantee.
    static void mapMultiPalette(std::vector<EifImage16bit> &images);

    // As above for a group in which the pictures with `replaced[i]` false were not replaced since the group was last
    // saved: their colours are kept exactly (GroupPalette), so their RGBA never changes; the replaced pictures' colours
    // are reduced into the entries that remain free when they do not fit. With no picture kept this is the overload
    // above, and so it is when the kept pictures use more than 256 colours (they cannot have shared a palette).
    // Throws std::invalid_argument when the sizes differ, and the quantizer's errors. Strong guarantee.
    static void mapMultiPalette(std::vector<EifImage16bit> &images, const std::vector<bool> &replaced);
};

}  // namespace EIF
