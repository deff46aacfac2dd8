// Bounded decoding in the codec: every reader measures a picture from its header and refuses one above the picture
// limit before it allocates its pixels.
#include "BmpBuilder.h"
#include "HugePictures.h"
#include "LimitedChild.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "EifConverter.h"
#include "EifHeader.h"
#include "PictureLimit.h"
#include "PngCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace EIF;
using Bytes = std::vector<uint8_t>;
using testing::HasSubstr;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A PNG whose IHDR declares width x height; its pixel data is that of a 1 x 1 picture, so only a reader that goes
// past the header notices.
Bytes pngHeaderOnly(uint32_t width, uint32_t height)
{
    Bytes png = testsupport::blackPng(1, 1);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));  // IHDR data follows signature, length, type
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    return png;
}

// A 24-bit BMP header declaring width x height, without the pixels.
Bytes bmpHeaderOnly(int32_t width, int32_t height)
{
    BmpBuilder bmp;
    bmp.width = width;
    bmp.height = height;
    return bmp.build();
}

}  // namespace

TEST(PictureLimit, IsThirtyTwoMegapixels)
{
    EXPECT_EQ(kMaxPicturePixels, 33554432u);
    EXPECT_TRUE(fitsPictureLimit(8192, 4096));
    EXPECT_FALSE(fitsPictureLimit(8193, 4096));
    EXPECT_TRUE(fitsPictureLimit(65535, 512));
    EXPECT_FALSE(fitsPictureLimit(65535, 65535));
    EXPECT_EQ(pictureLimitMessage(65535, 4096), "65535 x 4096 is larger than the 32-megapixel limit");
}

// Each reader refuses from the header alone: the streams and files below hold (almost) no pixels, so a reader that
// looked further would fail with another message.
TEST(PictureLimit, EveryReaderRefusesAPictureAboveTheLimitFromItsHeader)
{
    TempDir folder;
    const auto png = writeFile(folder / "huge.png", pngHeaderOnly(16384, 16384));
    const auto bmp = writeFile(folder / "huge.bmp", bmpHeaderOnly(8193, 4096));
    const auto bottomUp = writeFile(folder / "top-down.bmp", bmpHeaderOnly(65535, -65535));
    struct Case {
        const char *name;
        std::function<void(EifImageBase &)> load;
        std::string message;  // exactly
    };
    const std::vector<Case> cases = {
        {"EIF type 4, 65535 x 4096", [](EifImageBase &p) { p.loadEif(testsupport::eifHeaderBytes(4, 65535, 4096)); },
         "65535 x 4096 is larger than the 32-megapixel limit"},
        {"EIF one column above the limit",
         [](EifImageBase &p) { p.loadEif(testsupport::eifHeaderBytes(4, 8193, 4096)); },
         "8193 x 4096 is larger than the 32-megapixel limit"},
        {"EIF whose length field cannot hold its size",
         [](EifImageBase &p) { p.loadEif(testsupport::eifHeaderBytes(14, 65535, 65535)); },
         "65535 x 65535 is larger than the 32-megapixel limit"},
        {"PNG 16384 x 16384", [&](EifImageBase &p) { p.loadPng(png); },
         "Can't read PNG file " + png.string() + ": 16384 x 16384 is larger than the 32-megapixel limit"},
        {"BMP 8193 x 4096", [&](EifImageBase &p) { p.loadBmp(bmp); },
         "Can't read BMP file " + bmp.string() + ": 8193 x 4096 is larger than the 32-megapixel limit"},
        {"top-down BMP 65535 x 65535", [&](EifImageBase &p) { p.loadBmp(bottomUp); },
         "Can't read BMP file " + bottomUp.string() + ": 65535 x 65535 is larger than the 32-megapixel limit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = EifConverter::makeEif(EIF_TYPE_MONOCHROME);
        EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] { c.load(*picture); }), c.message);
        EXPECT_EQ(picture->getWidth(), 0u);
    }
    // At the limit the header is fine; the missing pixels are what fails.
    EXPECT_THAT(testsupport::errorOf<std::runtime_error>(
                    [] { EifConverter::makeEif(4)->loadEif(testsupport::eifHeaderBytes(4, 8192, 4096)); }),
                HasSubstr("EIF data has 16 bytes"));
}

// A caller's size check sees the header's size before anything else of the file is looked at, and its refusal is the
// reader's answer.
TEST(PictureLimit, SizeCheckRunsOnTheHeaderBeforeAnyPixel)
{
    TempDir folder;
    const auto bmp = writeFile(folder / "short.bmp", bmpHeaderOnly(300, 200));  // far too short for its pixels
    const auto png = writeFile(folder / "huge.png", pngHeaderOnly(20000, 30000));
    for (const auto &[file, size] :
         {std::pair{bmp, std::pair{300u, 200u}}, std::pair{png, std::pair{20000u, 30000u}}}) {
        SCOPED_TRACE(file.string());
        std::pair<uint32_t, uint32_t> seen;
        const SizeCheck refuse = [&seen](uint32_t width, uint32_t height) {
            seen = {width, height};
            throw std::invalid_argument("refused by the caller");
        };
        auto picture = EifConverter::makeEif(EIF_TYPE_SUPERCOLOR);
        const auto load = [&] {
            if (file.extension() == ".png")
                picture->loadPng(file, refuse);
            else
                picture->loadBmp(file, refuse);
        };
        EXPECT_EQ(testsupport::errorOf<std::invalid_argument>(load), "refused by the caller");
        EXPECT_EQ(seen, size);
    }
}

// A real 16384 x 16384 PNG of 260 KB would take more than a gigabyte to decode; under a small address-space budget
// it is refused cleanly.
TEST(PictureLimit, HugePngIsRefusedWithinASmallAddressSpace)
{
    TempDir folder;
    const auto png = writeFile(folder / "black.png", testsupport::blackPng(16384, 16384));
    ASSERT_LT(std::filesystem::file_size(png), 1u << 20);
    const std::string outcome =
        testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(256u << 20), [&png] {
            PngCodec::read(png);
            return std::string("decoded");
        });
    EXPECT_EQ(outcome, "exception: Can't read PNG file " + png.string() +
                           ": 16384 x 16384 is larger than the 32-megapixel limit");
}
