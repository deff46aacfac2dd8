#pragma once
// Descriptors against pictures: the image section stores each picture's width, height and type twice, in the image
// item's descriptor and in the EIF header inside its archive. The cluster lays out by the descriptor and draws the
// picture, so the two must agree; the check lists every picture where they do not.

#include "ImageSection.h"
#include "ImageSectionView.h"
#include "PictureMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Theme {

struct DescriptorMismatch {
    int index = 0;  // the picture's index (position among the image items)
    uint32_t descriptorWidth = 0;
    uint32_t descriptorHeight = 0;
    uint8_t descriptorType = 0;
    uint16_t width = 0;  // as the EIF header in the archive holds them
    uint16_t height = 0;
    uint8_t type = 0;

    // "Picture <index>: descriptor says <w> x <h> type <t>, archive holds <w> x <h> type <t>"
    std::string message() const;

    bool operator==(const DescriptorMismatch &other) const;
};

// The mismatch of image item `item` (picture `index`) against the width, height and type its EIF header holds;
// nothing when they agree.
std::optional<DescriptorMismatch> descriptorMismatch(const ImageSectionView::ItemRef &item, int index, uint16_t width,
                                                     uint16_t height, uint8_t type);

// Compares every image item's descriptor with the EIF header of the first member of its archive, taken as stored.
// Only the first 16 bytes of each member are inflated, so the check costs little even for large themes. Items whose
// archive does not open or whose member is shorter than an EIF header are left out: decoding the picture reports
// those. Returns the mismatches in ascending index order. Never throws except std::bad_alloc.
std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSection &section);

// Same over a section read in place.
std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSectionView &section);

// Same for a section whose pictures were unpacked into `decoded` (unpackPictures): a picture with a record there is
// compared with the record's width, height and type, which its decode read from that same header, so nothing is
// inflated again; the others are read as above.
std::vector<DescriptorMismatch> findDescriptorMismatches(const ImageSectionView &section, const PictureMap &decoded);

}  // namespace Theme
