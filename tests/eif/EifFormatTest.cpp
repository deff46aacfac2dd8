// The EIF stream layout: each type decoded to RGBA and encoded back, and every malformed stream refused.
#include "EifConverter.h"
#include "EifHeader.h"
#include "EifImage16bit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace EIF;
using Bytes = std::vector<uint8_t>;
using testing::HasSubstr;

namespace {

// Header fields written out by hand in their documented order, so the codec is checked against the format rather
// than against its own offsets.
Bytes eifStream(uint8_t type, uint16_t width, uint16_t height, const Bytes &body, uint32_t length)
{
    // The signature's NUL is part of the four signature bytes. The version 1 follows, then two
    // zero bytes, so that the type lands at offset 7.
    Bytes out{'E', 'I', 'F', 0, 1, 0, 0, type};
    // Length, width and height are stored low byte first: a length of 1536 (0x600) becomes 00 06
    // 00 00. The length is a parameter, not body.size(), because for type 7 it counts the pixel
    // bytes without the 768-byte palette in front of them.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.push_back(static_cast<uint8_t>(width));
    out.push_back(static_cast<uint8_t>(width >> 8));
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(static_cast<uint8_t>(height >> 8));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Builds a type-7 body: the palette block first, then the pixels as (index, alpha) pairs. Entries
// not listed stay zero. Entry numbers must be 0 to 255, because the copy below has no bounds
// check.
Bytes palettePlus(const std::vector<std::pair<int, std::array<uint8_t, 3>>> &entries, const Bytes &pixels)
{
    Bytes body(EifHeader::kPaletteBlockSize, 0);
    for (const auto &entry : entries)
        std::copy(entry.second.begin(), entry.second.end(), body.begin() + entry.first * 3);
    body.insert(body.end(), pixels.begin(), pixels.end());
    return body;
}

// A case has to be lossless in both directions, since the test compares the decoded pixels with
// rgba and the re-encoded stream with eif.
struct DecodeCase {
    const char *name;
    int type;
    Bytes eif;
    uint32_t width, height;
    Bytes rgba;
};

// In the multicolor case, pixel {5, 128} takes entry 5 and becomes 200, 100, 50, 128, while pixel
// {0, 0} keeps the colour of entry 0 although its alpha is 0. No pixel uses entry 255, so getting
// the same stream back requires the loaded palette to be kept, not rebuilt from the pixels.
std::vector<DecodeCase> decodeCases()
{
    return {
        {"monochrome V becomes grey, opaque",
         4,
         eifStream(4, 2, 2, {0, 76, 200, 255}, 4),
         2,
         2,
         {0, 0, 0, 255, 76, 76, 76, 255, 200, 200, 200, 255, 255, 255, 255, 255}},
        {"multicolor looks up the palette and keeps alpha",
         7,
         eifStream(7, 2, 1, palettePlus({{0, {10, 20, 30}}, {5, {200, 100, 50}}, {255, {1, 1, 1}}}, {5, 128, 0, 0}), 4),
         2,
         1,
         {200, 100, 50, 128, 10, 20, 30, 0}},
        {"supercolor is stored RGBA",
         14,
         eifStream(14, 1, 2, {1, 2, 3, 4, 250, 251, 252, 0}, 8),
         1,
         2,
         {1, 2, 3, 4, 250, 251, 252, 0}},
    };
}

}  // namespace

TEST(EifFormat, EachTypeDecodesToRgbaAndEncodesBackToTheSameStream)
{
    for (const DecodeCase &c : decodeCases()) {
        SCOPED_TRACE(c.name);
        auto picture = EifConverter::makeEif(c.type);
        picture->loadEif(c.eif);
        EXPECT_EQ(picture->getType(), c.type);
        EXPECT_EQ(picture->getWidth(), c.width);
        EXPECT_EQ(picture->getHeight(), c.height);
        EXPECT_EQ(picture->getRgbaData(), c.rgba);
        EXPECT_EQ(picture->getEifData(), c.eif);
        EXPECT_EQ(picture->clone()->getEifData(), c.eif);
    }
}

// Every palette entry and every alpha value, at odd positions, so a slip in the palette lookup shows.
TEST(EifFormat, MulticolorDecodesEveryPaletteEntryAndAlpha)
{
    Bytes body(EifHeader::kPaletteBlockSize);
    // The three channels follow different formulas, so a wrong entry or swapped channels change
    // the result. Entry 37 is (37, 218, 6), the last value being 262 wrapped to a byte.
    for (int entry = 0; entry < 256; ++entry) {
        body[entry * 3] = uint8_t(entry);
        body[entry * 3 + 1] = uint8_t(255 - entry);
        body[entry * 3 + 2] = uint8_t(entry * 7 + 3);
    }
    Bytes expected;
    // 37 and 11 are odd, so each run of 256 pixels goes through all 256 indices and all 256
    // alphas. Adding p / 256 shifts the index by one per run, which pairs an index with a
    // different alpha each time: pixel 0 is (0, 5), pixel 256 is (1, 5).
    for (int p = 0; p < 3 * 256; ++p) {
        const uint8_t index = uint8_t(p * 37 + p / 256), alpha = uint8_t(p * 11 + 5);
        body.insert(body.end(), {index, alpha});
        expected.insert(expected.end(), {index, uint8_t(255 - index), uint8_t(index * 7 + 3), alpha});
    }
    // A height of 256 has a zero low byte, so the picture only loads if the high byte is read too.
    const Bytes eif = eifStream(7, 3, 256, body, 3 * 256 * 2);
    auto picture = EifConverter::makeEif(7);
    picture->loadEif(eif);
    EXPECT_EQ(picture->getRgbaData(), expected);
    EXPECT_EQ(picture->getEifData(), eif);
}

TEST(EifFormat, RgbaEncodesByTheConversionRulesOfEachType)
{
    // rgbaBack is separate from rgba because encoding can lose information: monochrome drops hue
    // and alpha, and its pixels come back grey and opaque.
    struct EncodeCase {
        const char *name;
        int type;
        uint16_t width, height;
        Bytes rgba;
        Bytes eif;
        Bytes rgbaBack;
    };
    // Monochrome worked through: (10, 20, 30) has luma 18.15, rounded to 18, and alpha 128 scales
    // it to 18 * 128 / 255, about 9. White with alpha 0 becomes 0. In the multicolor case (9, 9,
    // 9) comes first in the picture but gets index 1, because the palette is sorted by colour and
    // (1, 2, 3) precedes it.
    const std::vector<EncodeCase> cases = {
        {"monochrome: rounded luma, scaled by alpha",
         4,
         4,
         2,
         {255, 0,   0,   255, 0,   255, 0,   255, 0,   0,   255, 255, 10, 20, 30, 128,
          255, 255, 255, 0,   255, 255, 255, 255, 200, 200, 200, 100, 0,  0,  0,  255},
         eifStream(4, 4, 2, {76, 150, 29, 9, 0, 255, 78, 0}, 8),
         {76, 76, 76, 255, 150, 150, 150, 255, 29, 29, 29, 255, 9, 9, 9, 255,
          0,  0,  0,  255, 255, 255, 255, 255, 78, 78, 78, 255, 0, 0, 0, 255}},
        {"multicolor: exact palette in colour order, alpha kept, unused entries zero",
         7,
         3,
         1,
         {9, 9, 9, 255, 1, 2, 3, 0, 9, 9, 9, 7},
         eifStream(7, 3, 1, palettePlus({{0, {1, 2, 3}}, {1, {9, 9, 9}}}, {1, 255, 0, 0, 1, 7}), 6),
         {9, 9, 9, 255, 1, 2, 3, 0, 9, 9, 9, 7}},
        {"supercolor: unchanged, transparent colours too",
         14,
         1,
         2,
         {1, 2, 3, 0, 4, 5, 6, 255},
         eifStream(14, 1, 2, {1, 2, 3, 0, 4, 5, 6, 255}, 8),
         {1, 2, 3, 0, 4, 5, 6, 255}},
    };
    for (const EncodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = EifConverter::makeEif(c.type);
        picture->setRgbaData(c.width, c.height, c.rgba);
        EXPECT_EQ(picture->getEifData(), c.eif);
        // Read from the same picture without a reload, so setRgbaData must already hold the
        // converted pixels, not the ones passed in.
        EXPECT_EQ(picture->getRgbaData(), c.rgbaBack);
    }
}

TEST(EifFormat, MalformedStreamsAreRefusedAndLeaveThePictureUnchanged)
{
    // The stream is 16 header bytes, 768 palette bytes and 4 pixel bytes, 788 in all. The sizes in
    // the messages below depend on that total, so a different picture here means new numbers
    // there.
    const Bytes valid = eifStream(7, 2, 1, palettePlus({{3, {7, 8, 9}}}, {3, 255, 3, 0}), 4);
    // damage edits a fresh copy of the valid stream in place; message needs to be only a part of
    // the error text.
    struct RejectCase {
        const char *name;
        std::function<void(Bytes &)> damage;
        const char *message;
    };
    // Some damage breaks two rules at once, so the messages also fix the order of the checks: with
    // a width of 0 the length 4 no longer matches either, yet the zero size must be reported.
    // Setting the top length byte gives 4 + 16777216 = 16777220.
    const std::vector<RejectCase> cases = {
        {"empty stream", [](Bytes &b) { b.clear(); }, "EIF data too short: 0 bytes"},
        {"header cut short", [](Bytes &b) { b.resize(15); }, "EIF data too short: 15 bytes"},
        {"wrong signature", [](Bytes &b) { b[EifHeader::kSignatureOffset + 2] = 'G'; }, "wrong signature"},
        {"signature without its NUL", [](Bytes &b) { b[EifHeader::kSignatureOffset + 3] = ' '; }, "wrong signature"},
        {"version 2", [](Bytes &b) { b[EifHeader::kVersionOffset] = 2; }, "Unsupported EIF version 2"},
        {"unknown type", [](Bytes &b) { b[EifHeader::kTypeOffset] = 9; }, "Unsupported EIF type 9"},
        {"zero width", [](Bytes &b) { b[EifHeader::kWidthOffset] = 0; }, "zero size: 0x1"},
        {"zero height", [](Bytes &b) { b[EifHeader::kHeightOffset] = 0; }, "zero size: 2x0"},
        {"length not width x height x 2", [](Bytes &b) { b[EifHeader::kLengthOffset] = 5; },
         "pixel-data length 5 does not match 2x1"},
        {"length with a high byte set", [](Bytes &b) { b[EifHeader::kLengthOffset + 3] = 1; },
         "pixel-data length 16777220"},
        {"one pixel byte missing", [](Bytes &b) { b.pop_back(); }, "EIF data has 787 bytes"},
        {"one byte too many", [](Bytes &b) { b.push_back(0); }, "EIF data has 789 bytes"},
        {"palette block cut short", [](Bytes &b) { b.resize(400); }, "takes exactly 788"},
        {"another type's stream",
         [](Bytes &b) {
             // A complete monochrome stream, correct in itself, so that the type mismatch is the
             // only reason to refuse it.
             b = eifStream(4, 2, 1, {1, 2}, 2);
         },
         "type 4 can't be loaded into a picture of type 7"},
    };
    // One picture serves all the cases, so whatever a refused load changed would show in the
    // comparisons after it.
    auto picture = EifConverter::makeEif(7);
    picture->loadEif(valid);
    const Bytes rgbaBefore = picture->getRgbaData();
    for (const RejectCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = valid;
        c.damage(damaged);
        try {
            picture->loadEif(damaged);
            // Does not stop the test, so the checks for an unchanged picture still run after a
            // wrongly accepted stream.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(picture->getEifData(), valid);
        EXPECT_EQ(picture->getRgbaData(), rgbaBefore);
    }
}

TEST(EifFormat, EveryTypeRefusesBadRgbaAndEncodingNothing)
{
    for (int type : {4, 7, 14}) {
        SCOPED_TRACE(type);
        auto picture = EifConverter::makeEif(type);
        EXPECT_EQ(picture->getWidth(), 0u);
        EXPECT_TRUE(picture->getRgbaData().empty());
        // A new picture has no pixels, and encoding it must throw instead of giving a stream of
        // zero size.
        EXPECT_THROW(picture->getEifData(), std::runtime_error);
        EXPECT_THROW(picture->setRgbaData(0, 1, {}), std::runtime_error);
        // The buffer has the right size for 65536 x 1, which leaves the width, one more than 16
        // bits can hold, as the only fault.
        EXPECT_THROW(picture->setRgbaData(65536, 1, Bytes(65536 * 4)), std::runtime_error);
        EXPECT_THROW(picture->setRgbaData(2, 2, Bytes(15)), std::runtime_error);

        // Opaque black survives conversion in all three types, monochrome included, so one
        // expected value serves the whole loop.
        picture->setRgbaData(1, 1, {0, 0, 0, 255});
        // 2 x 1 needs 8 bytes and gets 4. The refusal must leave the earlier 1 x 1 picture as it
        // was.
        EXPECT_THROW(picture->setRgbaData(2, 1, Bytes(4)), std::runtime_error);
        EXPECT_EQ(picture->getWidth(), 1u);
        EXPECT_EQ(picture->getRgbaData(), (Bytes{0, 0, 0, 255}));
    }
}

TEST(EifFormat, LargestSideIsAccepted)
{
    auto picture = EifConverter::makeEif(14);
    // 65535 is the largest value of the two-byte width field, stored as FF FF.
    picture->setRgbaData(65535, 1, Bytes(65535 * 4, 9));
    const Bytes eif = picture->getEifData();
    EXPECT_EQ(eif[EifHeader::kWidthOffset], 0xFF);
    EXPECT_EQ(eif[EifHeader::kWidthOffset + 1], 0xFF);
    auto reloaded = EifConverter::makeEif(14);
    reloaded->loadEif(eif);
    EXPECT_EQ(reloaded->getWidth(), 65535u);
}

TEST(EifConverterFactory, MakesEachKnownTypeAndRefusesOthers)
{
    EXPECT_EQ(EifConverter::makeEif(EIF_TYPE_MONOCHROME)->getType(), 4);
    EXPECT_EQ(EifConverter::makeEif(EIF_TYPE_SUPERCOLOR)->getType(), 14);
    auto multicolor = EifConverter::makeEif(EIF_TYPE_MULTICOLOR);
    EXPECT_EQ(multicolor->getType(), 7);
    // The concrete class matters as well as the type number, since palette access goes through
    // EifImage16bit.
    EXPECT_NE(dynamic_cast<EifImage16bit *>(multicolor.get()), nullptr);
    // With -1 the message must show the int as passed; narrowed to a byte it would read 255.
    for (int type : {0, 5, 8, 9, 15, -1, 255}) {
        try {
            EifConverter::makeEif(type);
            ADD_FAILURE() << type << " accepted";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(std::string(error.what()), "Unsupported EIF type " + std::to_string(type));
        }
    }
}

TEST(EifFormat, ReservedFlagsAreIgnoredOnReadAndWrittenAsZero)
{
    Bytes stream = eifStream(14, 1, 1, {1, 2, 3, 4}, 4);
    stream[EifHeader::kFlagsOffset] = 0xBD;
    auto picture = EifConverter::makeEif(14);
    picture->loadEif(stream);
    EXPECT_EQ(picture->getRgbaData(), (Bytes{1, 2, 3, 4}));
    // The flags were 0xBD when loaded, so the expected stream has to be cleared here before it can
    // equal the encoded one.
    stream[EifHeader::kFlagsOffset] = 0;
    EXPECT_EQ(picture->getEifData(), stream);
}

// The named offsets are the documented ones, and peeking takes the fields as stored: the theme core relies on that
// for streams the codec would refuse.
TEST(EifHeaderFields, OffsetsAreTheDocumentedOnesAndPeekTakesFieldsAsStored)
{
    EXPECT_EQ(EifHeader::kSize, 16u);
    EXPECT_EQ(EifHeader::kTypeOffset, 7u);
    EXPECT_EQ(EifHeader::kLengthOffset, 8u);
    EXPECT_EQ(EifHeader::kWidthOffset, 12u);
    EXPECT_EQ(EifHeader::kHeightOffset, 14u);
    EXPECT_EQ(EifHeader::kPaletteOffset, 16u);
    EXPECT_EQ(EifHeader::kPaletteOffset + EifHeader::kPaletteBlockSize, 784u);

    const Bytes stream = eifStream(4, 3, 2, {1, 2, 3, 4, 5, 6}, 6);
    // Only these four fields are set; the signature, version and flags that appendTo writes must
    // come from EifHeader itself.
    EifHeader written;
    written.type = 4;
    written.pixelDataLength = 6;
    written.width = 3;
    written.height = 2;
    Bytes header;
    written.appendTo(header);
    EXPECT_EQ(header, Bytes(stream.begin(), stream.begin() + 16));

    // Not EIF at all, yet every field is read where it stands.
    const Bytes garbage = {'x', 'y', 'z', 1, 9, 9, 5, 99, 0x01, 0x02, 0x03, 0x04, 0x34, 0x12, 0x00, 0x80};
    const std::optional<EifHeader> peeked = EifHeader::peek(garbage);
    ASSERT_TRUE(peeked.has_value());
    EXPECT_EQ(peeked->type, 99);
    // Bytes 01 02 03 04 read low byte first give 0x04030201; likewise 34 12 gives a width of
    // 0x1234.
    EXPECT_EQ(peeked->pixelDataLength, 0x04030201u);
    EXPECT_EQ(peeked->width, 0x1234);
    // The top bit is set, so a field read as signed would come out negative and fail here.
    EXPECT_EQ(peeked->height, 0x8000);
    EXPECT_EQ(EifHeader::peekType(garbage), std::optional<uint8_t>(99));

    // peek needs the full 16 bytes and returns an empty optional for 15, whereas peekType needs
    // just the 8 bytes up to and including the type.
    EXPECT_FALSE(EifHeader::peek(Bytes(garbage.begin(), garbage.end() - 1)).has_value());
    EXPECT_EQ(EifHeader::peekType(Bytes(garbage.begin(), garbage.begin() + 8)), std::optional<uint8_t>(99));
    EXPECT_FALSE(EifHeader::peekType(Bytes(garbage.begin(), garbage.begin() + 7)).has_value());
    EXPECT_FALSE(EifHeader::peekType({}).has_value());
}
