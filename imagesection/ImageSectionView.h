#pragma once
// An image-section blob read in place: its counts, header records, descriptors and where each item's bytes lie,
// found with exactly the checks and messages of ImageSection::Parse (which reads through this class), but without
// copying any item. A theme that only reads its pictures needs its section in memory once.

#include "ByteView.h"
#include "ImageSection.h"

#include <cstdint>
#include <string>
#include <vector>

class ImageSectionView {
public:
    // One item as the blob holds it.
    struct ItemRef {
        uint32_t width = 0;  // image items: the descriptor's width, height and EIF type; 0 for font items
        uint32_t height = 0;
        uint8_t type = 0;
        ByteView bytes;  // the item's bytes, inside the blob
    };

    // Locates every part of `blob`, which must outlive the view and stay unchanged while it is used.
    // Throws what ImageSection::Parse throws for the same blob: std::runtime_error "Parse image section error.
    // <what>", "header name not contain actual size!", "Image section error. Items claim <n> bytes from a section
    // of <m> bytes", and std::invalid_argument / std::out_of_range ("stoul").
    explicit ImageSectionView(ByteView blob);
    // A view of a temporary blob would outlive its bytes.
    explicit ImageSectionView(std::vector<uint8_t> &&blob) = delete;

    // The bytes that item name `name` designates in `blob`. Throws like the constructor.
    static ByteView itemBytes(ByteView blob, const std::string &name);

    ByteView blob() const { return m_blob; }
    uint32_t unknownInt() const { return m_unknownInt; }
    // A copy of the header records.
    std::vector<ImageSection::HeaderRecord> header() const;
    // The image items and the font items, each in blob order.
    const std::vector<ItemRef> &images() const { return m_images; }
    const std::vector<ItemRef> &fonts() const { return m_fonts; }

private:
    ByteView m_blob;
    uint32_t m_recordCount = 0;
    uint32_t m_unknownInt = 0;
    std::vector<ItemRef> m_images;
    std::vector<ItemRef> m_fonts;
};
