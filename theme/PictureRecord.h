#pragma once
// One picture of an open theme: what the unpack found out about it, where its archive lies, and its new pixels while
// it is replaced. Pictures are kept compressed; PictureMap::picture() decodes one when it is needed.

#include "ByteView.h"
#include "EifImageBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Theme {

// A default record (as a map creates it on first access) has every number 0, an empty name, no archive, no
// replacement and `replaced` false.
struct PictureRecord {
    int index = 0;            // position among the image items, counted from 0; the map key
    std::string name;         // name of the archive's first member, raw bytes as stored
    uint16_t paletteCrc = 0;  // type 7: CRC-16/CCITT-FALSE of the 768-byte palette block; else 0
    uint8_t type = 0;         // EIF type: 4, 7 or 14
    uint16_t width = 0;       // pixels (low 16 bits of the codec's width)
    uint16_t height = 0;      // pixels
    // The picture archive in place, as the image section holds it: the bytes belong to section 1 of the VBF file the
    // record was unpacked from and stay valid until that section is replaced (a save re-points the records).
    ByteView archive;
    // The new picture of a replaced record, owned by the record until a save writes it; null otherwise. It is never
    // a cache entry, so no cache limit can drop it.
    std::shared_ptr<const EIF::EifImageBase> replacement;
    bool replaced = false;  // replaced since the last successful pack
};

// Palette group key of an EIF stream as the unpack computes it: for a type-7 stream the CRC-16/CCITT-FALSE of bytes
// 16 to 783, otherwise 0. Throws std::runtime_error when the stream is too short for its type byte (8 bytes) or, for
// type 7, for its palette block (784 bytes).
uint16_t paletteCrcOf(const std::vector<uint8_t> &eif);

}  // namespace Theme
