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
};

}  // namespace EIF
