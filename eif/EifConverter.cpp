#include "EifConverter.h"

#include "ColourHistogram.h"
#include "EifImage32bit.h"
#include "EifImage8bit.h"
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

void EifConverter::mapMultiPalette(std::vector<EifImage16bit> &images)
{
    ColourHistogram histogram;
    for (const EifImage16bit &image : images)
        histogram.add(image.getRgbaData());
    const PaletteMapping mapping(histogram.entries());

    // Remapped copies first, swapped in at the end, so a failure leaves every picture unchanged.
    std::vector<EifImage16bit> remapped(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].getWidth() == 0 || images[i].getHeight() == 0)
            continue;  // an empty picture has no colours to remap
        remapped[i].setIndexedData(images[i].getWidth(), images[i].getHeight(), mapping.palette(),
                                   EifImage16bit::indexPixels(images[i].getRgbaData(), mapping));
    }
    images.swap(remapped);
}

}  // namespace EIF
