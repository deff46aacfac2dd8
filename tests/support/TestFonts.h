#pragma once
// Small fonts built in memory for the tests: a few hundred bytes each, with exactly the name entries, glyph count and
// outline kind a test asks for, so that a test shows what it checks without a font file of the system.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One entry of a font's name table, its text stored as given (UTF-16BE for Windows and Unicode entries).
struct FontName {
    uint16_t platform = 3;
    uint16_t encoding = 1;
    uint16_t language = 0x0409;
    uint16_t id = 1;
    std::string stored;
};

// A Windows (platform 3, encoding 1) entry in US English, `text` (UTF-8) stored as UTF-16BE.
FontName windowsName(uint16_t id, const std::string &text, uint16_t language = 0x0409);
// A Macintosh Roman (platform 1, encoding 0, English) entry, `text` stored byte for byte.
FontName macName(uint16_t id, const std::string &text);

struct TestFontOptions {
    // Default: family (ID 1) "Test Sans", style (ID 2) "Regular", both Windows US English.
    std::vector<FontName> names = {windowsName(1, "Test Sans"), windowsName(2, "Regular")};
    int glyphs = 11;   // .notdef and the digits 0-9 (glyph i + 1 is digit i), squares all; 1 to 200
    bool cff = false;  // OpenType with CFF outlines ("OTTO") instead of TrueType outlines
};

// A complete single font: head, hhea, hmtx, maxp, cmap (format 4), name, post, and glyf/loca or CFF.
std::vector<uint8_t> makeTestFont(const TestFontOptions &options = {});

}  // namespace testsupport
