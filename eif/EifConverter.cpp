#include "EifConverter.h"

#include "ColourHistogram.h"
#include "EifImage32bit.h"
#include "EifImage8bit.h"
#include "GroupPalette.h"
#include "PaletteMapping.h"

#include <stdexcept>
#include <string>

namespace EIF {

std::unique_ptr<EifImageBase> EifConverter::makeEif(int type)
{
    switch (type) {
    case EIF_TYPE_MONOCHROME: return std::make_unique<EifImage8bit>();
    case EIF_TYPE_MULTICOLOR: return std::make_unique<EifImage16bit>();
    case EIF_TYPE_SUPERCOLOR: return std::make_unique<EifImage32bit>();
    default: throw std::runtime_error("Unsupported EIF type " + std::to_string(type));
    }
}

namespace {

// Gives `images` one palette for the given RGBA pixels of each (their own, or what the group's room made of them).
void mapOntoOnePalette(std::vector<EifImage16bit> &images, const std::vector<const std::vector<uint8_t> *> &pixels)
{
    ColourHistogram histogram;
    for (const std::vector<uint8_t> *rgba : pixels)
        histogram.add(*rgba);
    const PaletteMapping mapping(histogram.entries());

    // Remapped copies first, swapped in at the end, so a failure leaves every picture unchanged.
    std::vector<EifImage16bit> remapped(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].getWidth() == 0 || images[i].getHeight() == 0)
            continue;  // an empty picture has no colours to remap
        remapped[i].setIndexedData(images[i].getWidth(), images[i].getHeight(), mapping.palette(),
                                   EifImage16bit::indexPixels(*pixels[i], mapping));
    }
    images.swap(remapped);
}

}  // namespace

void EifConverter::mapMultiPalette(std::vector<EifImage16bit> &images)
{
    mapMultiPalette(images, std::vector<bool>(images.size(), true));
}

void EifConverter::mapMultiPalette(std::vector<EifImage16bit> &images, const std::vector<bool> &replaced)
{
    if (replaced.size() != images.size())
        throw std::invalid_argument("mapMultiPalette: one replaced flag per picture is needed");
    ColourHistogram kept, changed;
    for (std::size_t i = 0; i < images.size(); ++i)
        (replaced[i] ? changed : kept).add(images[i].getRgbaData());
    std::vector<const std::vector<uint8_t> *> pixels;
    for (const EifImage16bit &image : images)
        pixels.push_back(&image.getRgbaData());
    const std::vector<ColourCount> keptColours = kept.entries();
    if (keptColours.empty() || keptColours.size() > GroupPalette::kEntries) {
        // Every picture replaced: the whole group is quantized together. So is a group whose kept pictures cannot
        // have shared one palette (only a palette checksum that two palettes share could make one).
        mapOntoOnePalette(images, pixels);
        return;
    }
    const GroupPalette room(keptColours, changed.entries());
    std::vector<std::vector<uint8_t>> fitted(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (replaced[i] && room.reduced()) {
            fitted[i] = room.map(images[i].getRgbaData());
            pixels[i] = &fitted[i];
        }
    }
    mapOntoOnePalette(images, pixels);  // at most 256 colours now: exact
}

}  // namespace EIF
