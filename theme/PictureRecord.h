#pragma once
// One decoded picture of an open theme, and the map of all of them keyed by picture index.

#include "EifImageBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Theme {

// Everything the editor keeps per picture except its display pixmap. A default record (as a map creates it on
// first access) has every number 0, an empty name, no picture and `replaced` false.
struct PictureRecord {
    int index = 0;                           // position among the image items, counted from 0; the map key
    std::string name;                        // name of the archive's first member, raw bytes as stored
    uint16_t paletteCrc = 0;                 // type 7: CRC-16/CCITT-FALSE of the 768-byte palette block; else 0
    uint8_t type = 0;                        // EIF type: 4, 7 or 14
    uint16_t width = 0;                      // pixels (low 16 bits of the codec's width)
    uint16_t height = 0;                     // pixels
    std::unique_ptr<EIF::EifImageBase> eif;  // the decoded picture; null in a new record
    bool replaced = false;                   // replaced since the last successful pack
};

// Ordered map from picture index to record; iteration is in ascending index order.
using PictureMap = std::map<int, PictureRecord>;

// Palette group key of an EIF stream as the unpack computes it: for a type-7 stream the CRC-16/CCITT-FALSE of bytes
// 16 to 783, otherwise 0. Throws std::runtime_error when the stream is too short for its type byte (8 bytes) or, for
// type 7, for its palette block (784 bytes).
uint16_t paletteCrcOf(const std::vector<uint8_t> &eif);

}  // namespace Theme
