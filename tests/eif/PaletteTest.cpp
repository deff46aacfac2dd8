// Palettes of type-7 pictures: exact up to 256 colours, close above, shared across a group.
#include "EifConverter.h"
#include "EifHeader.h"
#include "EifImage16bit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

using namespace EIF;
using Bytes = std::vector<uint8_t>;

namespace {

// width x height pixels whose colours come from colourOf(i) and alpha from i; distinct colours as given.
template <typename ColourOf>
Bytes makeRgba(std::size_t pixels, ColourOf colourOf)
{
    Bytes rgba;
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint32_t colour = colourOf(i);
        rgba.insert(rgba.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(i * 7)});
    }
    return rgba;
}

EifImage16bit pictureOf(uint32_t width, uint32_t height, const Bytes &rgba)
{
    EifImage16bit picture;
    picture.setRgbaData(width, height, rgba);
    return picture;
}

std::size_t distinctColours(const Bytes &rgba)
{
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        colours.insert(uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
    return colours.size();
}

// Mean absolute difference per colour channel; alpha bytes must be equal.
double meanColourError(const Bytes &expected, const Bytes &actual)
{
    EXPECT_EQ(expected.size(), actual.size());
    double sum = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i % 4 == 3)
            EXPECT_EQ(expected[i], actual[i]) << "alpha of pixel " << i / 4;
        else
            sum += std::abs(int(expected[i]) - int(actual[i]));
    }
    return sum / (expected.size() / 4 * 3);
}

// A smooth gradient with many more than 256 colours, like photographic artwork.
Bytes gradient(uint32_t width, uint32_t height, int phase)
{
    Bytes rgba;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t((x + y + phase) * 2),
                                     uint8_t(x ^ y)});
    }
    return rgba;
}

}  // namespace

TEST(Palette, UpTo256ColoursConvertExactly)
{
    for (std::size_t colours : {1u, 2u, 255u, 256u}) {
        SCOPED_TRACE(colours);
        const Bytes rgba = makeRgba(600, [&](std::size_t i) { return uint32_t((i % colours) * 0x010305 + 0x3F0000); });
        ASSERT_EQ(distinctColours(rgba), colours);
        EifImage16bit picture = pictureOf(30, 20, rgba);
        EXPECT_EQ(picture.getRgbaData(), rgba);
        auto reloaded = EifConverter::makeEif(7);
        reloaded->loadEif(picture.getEifData());
        EXPECT_EQ(reloaded->getRgbaData(), rgba);
    }
}

TEST(Palette, MoreThan256ColoursStayCloseAndKeepAlpha)
{
    const Bytes rgba = gradient(64, 64, 0);
    ASSERT_GT(distinctColours(rgba), 256u);
    const EifImage16bit picture = pictureOf(64, 64, rgba);
    // a uniform 6x7x6 palette misses this gradient by about 12 per channel
    EXPECT_LT(meanColourError(rgba, picture.getRgbaData()), 4.5);
    // every palette entry in use, the rest zero
    const std::size_t used = distinctColours(picture.getRgbaData());
    EXPECT_LE(used, 256u);
    const EifImage16bit::Palette &palette = picture.palette();
    EXPECT_TRUE(std::all_of(palette.begin() + used * 3, palette.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Palette, SharedPaletteIsExactForAtMost256ColoursOverAllPictures)
{
    // three pictures of 100 colours each, overlapping to 250 in total
    std::vector<EifImage16bit> group;
    std::vector<Bytes> original;
    for (uint32_t p = 0; p < 3; ++p) {
        original.push_back(
            makeRgba(12 * (p + 1) * 10, [&](std::size_t i) { return uint32_t((i % 100 + p * 75) * 0x020101); }));
        group.push_back(pictureOf(12, (p + 1) * 10, original.back()));
    }
    ASSERT_NE(group[0].palette(), group[1].palette());

    EifConverter::mapMultiPalette(group);

    ASSERT_EQ(group.size(), 3u);
    for (std::size_t p = 0; p < group.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(group[p].getHeight(), (p + 1) * 10);
        EXPECT_EQ(group[p].getRgbaData(), original[p]);
        EXPECT_EQ(group[p].palette(), group[0].palette());
        const Bytes eif = group[p].getEifData();
        const auto block = eif.begin() + EifHeader::kPaletteOffset;
        EXPECT_EQ(Bytes(block, block + EifHeader::kPaletteBlockSize),
                  Bytes(group[0].palette().begin(), group[0].palette().end()));
    }
}

TEST(Palette, SharedPaletteAbove256ColoursIsCloseForEveryPicture)
{
    std::vector<EifImage16bit> group;
    std::vector<Bytes> original;
    for (int p = 0; p < 4; ++p) {
        original.push_back(gradient(40, 30 + p, p * 40));
        group.push_back(pictureOf(40, 30 + p, original.back()));
    }
    EifConverter::mapMultiPalette(group);
    for (std::size_t p = 0; p < group.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(group[p].getHeight(), 30 + p);
        // four different gradients share 256 colours; a uniform 6x7x6 palette misses them by about 12
        EXPECT_LT(meanColourError(original[p], group[p].getRgbaData()), 8.0);
        EXPECT_EQ(group[p].palette(), group[0].palette());
    }
}

TEST(Palette, ColoursAreWeightedByTheirPixelCounts)
{
    // one large flat area beside a few hundred rare colours: the flat colour must come out exact
    const uint32_t flat = 0x5A7F33;
    Bytes big = makeRgba(4000, [&](std::size_t) { return flat; });
    Bytes rare = makeRgba(600, [](std::size_t i) { return uint32_t(i * 0x0A0B0C % 0xFFFFFF); });
    ASSERT_GT(distinctColours(rare), 256u);
    std::vector<EifImage16bit> group{pictureOf(80, 50, big), pictureOf(30, 20, rare)};
    EifConverter::mapMultiPalette(group);
    EXPECT_EQ(group[0].getRgbaData(), big);
}

TEST(Palette, EmptyGroupAndSinglePictureAreFine)
{
    std::vector<EifImage16bit> none;
    EXPECT_NO_THROW(EifConverter::mapMultiPalette(none));
    EXPECT_TRUE(none.empty());

    const Bytes rgba = makeRgba(4, [](std::size_t i) { return uint32_t(0x102030 * (i + 1)); });
    std::vector<EifImage16bit> one{pictureOf(2, 2, rgba)};
    EifConverter::mapMultiPalette(one);
    EXPECT_EQ(one[0].getRgbaData(), rgba);
}

TEST(Palette, IndexedDataIsTakenAsGivenAndCopiesAreIndependent)
{
    EifImage16bit::Palette palette{};
    palette[3] = 200;  // entry 1 = (200, 0, 0)
    palette[765] = 9;  // entry 255 = (9, 0, 0), used by no pixel: kept as given
    EifImage16bit picture;
    picture.setIndexedData(2, 1, palette, {1, 128, 0, 255});
    EXPECT_EQ(picture.getRgbaData(), (Bytes{200, 0, 0, 128, 0, 0, 0, 255}));
    EXPECT_EQ(picture.getEifData()[EifHeader::kPaletteOffset + 765], 9);
    EXPECT_THROW(picture.setIndexedData(2, 2, palette, {1, 128}), std::runtime_error);

    EifImage16bit copy = picture;
    picture.setRgbaData(1, 1, {1, 1, 1, 1});
    EXPECT_EQ(copy.getRgbaData(), (Bytes{200, 0, 0, 128, 0, 0, 0, 255}));
    EXPECT_EQ(copy.indexedPixels(), (Bytes{1, 128, 0, 255}));
}

// In a group whose untouched pictures keep their colours, the replaced ones get the room that is left: the kept
// pictures' RGBA never changes, the replaced ones stay close and fit the palette with them.
TEST(Palette, UntouchedPicturesOfAGroupKeepEveryPixel)
{
    const struct {
        const char *what;
        std::size_t keptColours;  // distinct colours of the two kept pictures together
        bool replacedExact;       // whether the replaced pictures fit as they are
        double closeEnough;       // mean error per channel allowed for the replaced pictures
    } cases[] = {
        {"a few kept colours: most entries free", 30, false, 6.0},
        {"many kept colours: few entries free", 200, false, 25.0},
        {"two entries free: the smallest palette the quantizer makes", 254, false, 100.0},
        {"one entry free: the replaced colours' mean takes it", 255, false, 100.0},
        {"every entry kept: the replaced pictures take the nearest kept colours", 256, false, 100.0},
        {"the replaced colours fit beside the kept ones", 30, true, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Two kept pictures on a grid of greys and blues; two replaced pictures (gradients, or a few colours).
        const auto keptColour = [&c](std::size_t i) {
            const std::size_t k = i % c.keptColours;
            return uint32_t(k * 0x000101 + (k % 3) * 0x400000);
        };
        const Bytes keptA = makeRgba(20 * 20, keptColour);
        const Bytes keptB = makeRgba(16 * 20, [&](std::size_t i) { return keptColour(i + 7); });
        const Bytes newA = c.replacedExact ? makeRgba(24 * 20, [](std::size_t i) { return uint32_t(0xFF0000 + i % 9); })
                                           : gradient(24, 20, 3);
        const Bytes newB = c.replacedExact ? makeRgba(10 * 10, [](std::size_t i) { return uint32_t(0x00FF00 + i % 5); })
                                           : gradient(10, 10, 50);
        ASSERT_EQ(distinctColours(keptA), c.keptColours);
        std::vector<EifImage16bit> group{pictureOf(20, 20, keptA), pictureOf(24, 20, newA), pictureOf(16, 20, keptB),
                                         pictureOf(10, 10, newB)};
        const Bytes shownA = group[1].getRgbaData(), shownB = group[3].getRgbaData();

        EifConverter::mapMultiPalette(group, {false, true, false, true});

        EXPECT_EQ(group[0].getRgbaData(), keptA);
        EXPECT_EQ(group[2].getRgbaData(), keptB);
        for (const EifImage16bit &picture : group)
            EXPECT_EQ(picture.palette(), group[0].palette());
        if (c.replacedExact) {
            EXPECT_EQ(group[1].getRgbaData(), newA);
            EXPECT_EQ(group[3].getRgbaData(), newB);
        } else {
            EXPECT_LT(meanColourError(shownA, group[1].getRgbaData()), c.closeEnough);
            EXPECT_LT(meanColourError(shownB, group[3].getRgbaData()), c.closeEnough);
        }
    }
}

TEST(Palette, GroupWithoutKeptPicturesIsQuantizedAsAWhole)
{
    std::vector<EifImage16bit> flagged{pictureOf(40, 30, gradient(40, 30, 0)), pictureOf(40, 31, gradient(40, 31, 40))};
    std::vector<EifImage16bit> plain = flagged;
    EifConverter::mapMultiPalette(flagged, {true, true});
    EifConverter::mapMultiPalette(plain);
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(flagged[i].getEifData(), plain[i].getEifData()) << i;
    EXPECT_THROW(EifConverter::mapMultiPalette(plain, {true}), std::invalid_argument);
}
