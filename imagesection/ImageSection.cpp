/*
 * Fills an image section from a blob and serves copies of its items. Parse lets ImageSectionView
 * locate and check everything first, then copies the result into the lists that the indexed
 * queries read. The lookup by item name skips those lists and works on a blob directly.
 */
#include "ImageSection.h"

#include "FTUtils.h"
#include "ImageSectionView.h"

void ImageSection::Parse(const std::vector<uint8_t> &blob)
{
    const ImageSectionView view(blob);  // every item is located before anything is copied
    header = view.header();
    unknownInt = view.unknownInt();

    imageSections.resize(view.images().size());
    for (size_t i = 0; i < imageSections.size(); ++i) {
        const ImageSectionView::ItemRef &place = view.images()[i];
        Item &item = imageSections[i];
        item.kind = ZIP;
        item.width = place.width;
        item.height = place.height;
        item.type = place.type;
        item.data.assign(place.bytes.begin(), place.bytes.end());
    }

    // Items added here start zeroed; those kept from an earlier parse hold their old values.
    ttfSections.resize(view.fonts().size());
    for (size_t i = 0; i < ttfSections.size(); ++i) {
        Item &item = ttfSections[i];
        item.kind = TTF;  // width, height and type stay as they were
        item.data.assign(view.fonts()[i].bytes.begin(), view.fonts()[i].bytes.end());
    }
}

void ImageSection::ParseFile(const std::filesystem::path &path)
{
    std::vector<uint8_t> blob;
    FTUtils::fileToVector(path, blob);
    Parse(blob);
}

int32_t ImageSection::GetItemsCount(enResType kind) const
{
    switch (kind) {
    case ZIP: return static_cast<int32_t>(imageSections.size());
    case TTF: return static_cast<int32_t>(ttfSections.size());
    }
    return 0;
}

int32_t ImageSection::GetItemData(enResType kind, uint32_t index, std::vector<uint8_t> &out) const
{
    const std::vector<Item> *list = kind == ZIP ? &imageSections : kind == TTF ? &ttfSections : nullptr;
    if (list == nullptr || index >= list->size())
        return -1;
    const std::vector<uint8_t> &data = (*list)[index].data;
    // The lists are public, so `out` may be the item's own data; then there is nothing to copy.
    if (&out != &data)
        out = data;
    return 0;
}

void ImageSection::GetItemData(const std::vector<uint8_t> &blob, const char *name, std::vector<uint8_t> &out)
{
    // Only `name` is decoded; the blob's counts and descriptors are not read. A throw leaves `out`
    // as it was.
    out = ImageSectionView::itemBytes(blob, std::string(name)).toVector();
}
