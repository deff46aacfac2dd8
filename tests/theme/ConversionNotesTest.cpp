/*
 * Runs a table of small RGBA buffers through conversionNotes() and compares the notes with those
 * expected for the target type. The cases sit on both sides of each limit: gray against nearly
 * gray, alpha 255 against 254, 256 colours against 257. The pixels are built by two helpers, and
 * one loop checks all the cases.
 */
#include "ConversionNotes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Notes = std::vector<std::string>;

std::vector<uint8_t> pixels(std::initializer_list<std::array<uint8_t, 4>> list)
{
    std::vector<uint8_t> rgba;
    for (const auto &pixel : list)
        rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    return rgba;
}

// `count` opaque pixels of distinct colours.
std::vector<uint8_t> distinctColours(uint32_t count)
{
    std::vector<uint8_t> rgba;
    // The counter is spread over red, green and blue, so each value below 2^24 gives its own
    // colour: 257 becomes (0, 1, 1).
    for (uint32_t i = 0; i < count; ++i)
        rgba.insert(rgba.end(), {uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 255});
    return rgba;
}

// `notes` is compared as a whole list, so the order counts: the gray note comes before the
// transparency note.
struct Case {
    const char *what;
    int type;
    std::vector<uint8_t> rgba;
    Notes notes;
};

}  // namespace

// Pixels that differ only in alpha bring no note for the palette type, and an empty buffer brings
// none for gray.
TEST(ConversionNotes, SayWhatTheTargetTypeCannotKeep)
{
    const std::vector<Case> cases = {
        {"gray opaque into gray", 4, pixels({{0, 0, 0, 255}, {200, 200, 200, 255}}), {}},
        {"one coloured pixel into gray", 4, pixels({{9, 9, 9, 255}, {10, 10, 11, 255}}), {"Converted to 8-bit gray"}},
        {"translucent gray into gray", 4, pixels({{9, 9, 9, 255}, {9, 9, 9, 254}}), {"Transparency flattened"}},
        {"coloured and transparent into gray",
         4,
         pixels({{255, 0, 0, 0}}),
         {"Converted to 8-bit gray", "Transparency flattened"}},
        {"256 colours into palette", 7, distinctColours(256), {}},
        {"257 colours into palette", 7, distinctColours(257), {"Reduced to 256 colours"}},
        {"repeated colours into palette", 7, pixels({{1, 2, 3, 255}, {1, 2, 3, 0}, {1, 2, 3, 7}}), {}},
        {"alpha into palette", 7, pixels({{1, 2, 3, 0}}), {}},
        {"anything into 32-bit", 14, distinctColours(1000), {}},
        {"empty into gray", 4, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Theme::conversionNotes(c.type, c.rgba), c.notes) << c.what;
}
