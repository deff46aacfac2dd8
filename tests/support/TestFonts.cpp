/*
 * Builds small but complete fonts in memory, with either TrueType or CFF outlines. makeTestFont
 * collects the tables in a map keyed by tag, then writes the directory and the table data in two
 * passes over that map. Each table comes from its own function as big-endian bytes. The glyph
 * count goes to several of them and must agree across metrics, character map and outlines. Glyph 0
 * is empty and the others are the same square. Name records come from the caller, encoded by
 * windowsName or macName.
 */
#include "TestFonts.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the low 16 bits, so negative values come out in two's complement: -200 is stored as FF 38.
// Larger values are cut silently.
void put16(Bytes &out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

void put32(Bytes &out, uint32_t value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xFFFF));
}

// Gives 0 for 1, 1 for 2 and 3, and 3 for 8 to 15; the binary search fields of the cmap and the
// font directory use it.
int log2Floor(int n)
{
    int log = 0;
    while ((2 << log) <= n)
        ++log;
    return log;
}

const int kDigits = 10;
const int kAdvance = 600;

// Glyph 0 is .notdef, so one glyph fewer is free for digits: 4 glyphs map '0' to '2', 1 glyph maps
// none, and 11 or more map all ten.
int mappedDigits(int glyphs) { return std::min(glyphs - 1, kDigits); }

Bytes headTable()
{
    Bytes t;
    put32(t, 0x00010000);  // version
    put32(t, 0x00010000);  // fontRevision
    put32(t, 0);           // checkSumAdjustment
    put32(t, 0x5F0F3CF5);  // magicNumber
    put16(t, 0x000B);      // flags
    put16(t, 1000);        // unitsPerEm
    for (int i = 0; i < 4; ++i)
        put32(t, 0);  // created, modified
    for (int v : {0, 0, 600, 700})
        put16(t, v);  // xMin, yMin, xMax, yMax
    // The short loca format chosen here is why addGlyf stores offsets divided by 2.
    for (int v : {0, 8, 2, 0, 0})
        put16(t, v);  // macStyle, lowestRecPPEM, fontDirectionHint, indexToLocFormat (short), glyphDataFormat
    return t;
}

Bytes hheaTable(int glyphs)
{
    Bytes t;
    put32(t, 0x00010000);
    for (int v : {800, -200, 0, kAdvance, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0})
        put16(t, v);
    // Equal to the glyph count, so hmtx must hold a full advance and bearing pair for every glyph.
    put16(t, glyphs);  // numberOfHMetrics
    return t;
}

Bytes hmtxTable(int glyphs)
{
    Bytes t;
    for (int i = 0; i < glyphs; ++i) {
        put16(t, kAdvance);
        // The left side bearing matches the square's left edge at x = 100.
        put16(t, 100);
    }
    return t;
}

Bytes maxpTable(int glyphs, bool cff)
{
    Bytes t;
    // Version 0.5, used with CFF outlines, ends after the glyph count; version 1.0 needs the 13
    // limits below, starting with 4 points and 1 contour for the square.
    put32(t, cff ? 0x00005000 : 0x00010000);
    put16(t, glyphs);
    if (!cff) {
        for (int v : {4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
            put16(t, v);
    }
    return t;
}

// Format 4: the digits map to glyphs 1 to 10.
Bytes cmapTable(int glyphs)
{
    // Both ends are inclusive, and the glyph is (code + delta) modulo 65536: '0' is 48 and its
    // delta -47, which gives glyph 1.
    struct Segment {
        int start, end, delta;
    };
    std::vector<Segment> segments;
    if (mappedDigits(glyphs) > 0)
        segments.push_back({'0', '0' + mappedDigits(glyphs) - 1, 1 - '0'});
    // Format 4 requires a last segment ending at 0xFFFF; delta 1 wraps it to glyph 0.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const int count = int(segments.size());
    const int searchRange = 2 << log2Floor(count);
    Bytes sub;
    put16(sub, 4);
    // 14 bytes of header fields, 2 of padding and four 2-byte arrays: 32 bytes for two segments.
    put16(sub, 16 + 8 * count);
    put16(sub, 0);
    put16(sub, 2 * count);
    put16(sub, searchRange);
    put16(sub, log2Floor(count));
    put16(sub, 2 * count - searchRange);
    for (const Segment &s : segments)
        put16(sub, s.end);
    put16(sub, 0);
    for (const Segment &s : segments)
        put16(sub, s.start);
    for (const Segment &s : segments)
        put16(sub, s.delta & 0xFFFF);
    // A range offset of 0 makes the delta alone decide the glyph.
    for (size_t i = 0; i < segments.size(); ++i)
        put16(sub, 0);

    Bytes t;
    put16(t, 0);
    put16(t, 1);
    put16(t, 3);
    put16(t, 1);
    // The subtable follows the 4-byte header and one 8-byte encoding record.
    put32(t, 12);
    t.insert(t.end(), sub.begin(), sub.end());
    return t;
}

Bytes nameTable(const std::vector<FontName> &names)
{
    Bytes t, strings;
    put16(t, 0);
    put16(t, int(names.size()));
    put16(t, 6 + 12 * int(names.size()));
    for (const FontName &name : names) {
        // The string offset counts from the start of the string storage, so it is taken before
        // this name's bytes are appended.
        for (int v : {int(name.platform), int(name.encoding), int(name.language), int(name.id), int(name.stored.size()),
                      int(strings.size())})
            put16(t, v);
        strings.insert(strings.end(), name.stored.begin(), name.stored.end());
    }
    t.insert(t.end(), strings.begin(), strings.end());
    return t;
}

Bytes postTable()
{
    Bytes t;
    // Version 3 carries no glyph names, so nothing follows the fixed fields.
    put32(t, 0x00030000);
    put32(t, 0);
    put16(t, -100);
    put16(t, 50);
    for (int i = 0; i < 5; ++i)
        put32(t, 0);
    return t;
}

// A square of 400 x 700 units, as a simple TrueType glyph.
Bytes squareGlyph()
{
    Bytes g;
    for (int v : {1, 100, 0, 500, 700, 3, 0})
        put16(g, v);  // contours, bounding box, end point of the contour, no instructions
    for (int i = 0; i < 4; ++i)
        g.push_back(0x01);  // on curve, both coordinates as 16-bit deltas
    // Deltas from point to point: with the y values below they give (100,0), (500,0), (500,700)
    // and (100,700).
    for (int v : {100, 400, 0, -400})
        put16(g, v);
    for (int v : {0, 0, 700, 0})
        put16(g, v);
    return g;
}

// loca gets one entry more than there are glyphs, since a glyph's length is the difference between
// neighbours. The square takes 34 bytes, an even number, so halving loses nothing: 3 glyphs give
// 0, 0, 17, 34.
void addGlyf(std::map<std::string, Bytes> &tables, int glyphs)
{
    const Bytes square = squareGlyph();
    Bytes glyf, loca;
    put16(loca, 0);  // .notdef is empty
    for (int i = 1; i < glyphs; ++i) {
        put16(loca, int(glyf.size() / 2));
        glyf.insert(glyf.end(), square.begin(), square.end());
    }
    put16(loca, int(glyf.size() / 2));
    tables["glyf"] = glyf;
    tables["loca"] = loca;
}

// A CFF INDEX with 2-byte offsets.
Bytes cffIndex(const std::vector<Bytes> &items)
{
    Bytes out;
    put16(out, int(items.size()));
    if (items.empty())
        return out;
    out.push_back(2);
    // Offsets count from the byte before the data, so the first is 1, and a final one marks the
    // end: a single 7-byte item gives 1 and 8.
    int offset = 1;
    put16(out, offset);
    for (const Bytes &item : items) {
        offset += int(item.size());
        put16(out, offset);
    }
    for (const Bytes &item : items)
        out.insert(out.end(), item.begin(), item.end());
    return out;
}

void cffNumber(Bytes &out, int value)
{
    out.push_back(28);
    put16(out, value);
}

// The fixed 5-byte form keeps the top DICT's size independent of its values. It suits DICTs only,
// as 29 is an operator in a charstring.
void cffDictInt(Bytes &out, int32_t value)
{
    out.push_back(29);
    put32(out, uint32_t(value));
}

Bytes cffSquare()
{
    Bytes c;
    cffNumber(c, 100);
    cffNumber(c, 0);
    c.push_back(21);  // rmoveto
    for (auto [dx, dy] : {std::pair<int, int>{400, 0}, {0, 700}, {-400, 0}}) {
        cffNumber(c, dx);
        cffNumber(c, dy);
    }
    // One rlineto consumes all three pairs; endchar closes the fourth side.
    c.push_back(5);   // rlineto
    c.push_back(14);  // endchar
    return c;
}

Bytes cffTable(int glyphs)
{
    const Bytes header = {1, 0, 4, 2};
    const Bytes names = cffIndex({Bytes{'T', 'e', 's', 't', 'C', 'F', 'F'}});
    std::vector<Bytes> charStrings = {Bytes{14}};
    for (int i = 1; i < glyphs; ++i)
        charStrings.push_back(cffSquare());
    const Bytes charStringIndex = cffIndex(charStrings);
    const Bytes privateDict = {139, 20};  // defaultWidthX 0
    const Bytes empty = cffIndex({});
    // The top DICT's integers take 5 bytes each, so its size is known before the offsets it holds.
    const size_t topDictSize = 5 + 1 + 5 + 5 + 1;
    // Count, offset size, two offsets and the DICT: 2 + 1 + 4 + 17 = 24 bytes.
    const size_t topIndexSize = 2 + 1 + 2 * 2 + topDictSize;
    // The two empty indexes are the strings and the global subroutines. With a 4-byte header and
    // 14 bytes of names this is 4 + 14 + 24 + 4 = 46.
    const size_t charStringsAt = header.size() + names.size() + topIndexSize + 2 * empty.size();
    const size_t privateAt = charStringsAt + charStringIndex.size();
    Bytes topDict;
    cffDictInt(topDict, int32_t(charStringsAt));
    topDict.push_back(17);  // CharStrings
    cffDictInt(topDict, int32_t(privateDict.size()));
    cffDictInt(topDict, int32_t(privateAt));
    topDict.push_back(18);  // Private
    Bytes cff = header;
    for (const Bytes &part : {names, cffIndex({topDict}), empty, empty, charStringIndex, privateDict})
        cff.insert(cff.end(), part.begin(), part.end());
    // The offsets rest on the predicted size, so a changed top DICT must fail here rather than
    // yield a font that points to wrong places.
    if (cffIndex({topDict}).size() != topIndexSize)
        throw std::logic_error("test font: CFF top DICT size");
    return cff;
}

// Adds big-endian 32-bit words modulo 2^32. Bytes missing from the last word count as zero, which
// matches the padding makeTestFont writes.
uint32_t tableChecksum(const Bytes &table)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

}  // namespace

FontName windowsName(uint16_t id, const std::string &text, uint16_t language)
{
    FontName name{3, 1, language, id, {}};
    // UTF-8 to UTF-16BE, enough for the texts of the tests (up to U+FFFF).
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        uint32_t code = c;
        size_t length = 1;
        // The three-byte test must come first, because those lead bytes also pass the 0xC0 test.
        // For example, C3 A9 becomes 0xE9 and is stored as 00 E9.
        if (c >= 0xE0) {
            code = (c & 0x0F) << 12 | (uint8_t(text[i + 1]) & 0x3F) << 6 | (uint8_t(text[i + 2]) & 0x3F);
            length = 3;
        } else if (c >= 0xC0) {
            code = (c & 0x1F) << 6 | (uint8_t(text[i + 1]) & 0x3F);
            length = 2;
        }
        name.stored += static_cast<char>(code >> 8);
        name.stored += static_cast<char>(code & 0xFF);
        i += length;
    }
    return name;
}

// The text is stored byte for byte without conversion, so only ASCII reads the same as Mac Roman.
FontName macName(uint16_t id, const std::string &text) { return FontName{1, 0, 0, id, text}; }

std::vector<uint8_t> makeTestFont(const TestFontOptions &options)
{
    if (options.glyphs < 1 || options.glyphs > 200)
        throw std::invalid_argument("test font: 1 to 200 glyphs");
    std::map<std::string, Bytes> tables;  // sorted by tag, as the directory must be
    tables["head"] = headTable();
    tables["hhea"] = hheaTable(options.glyphs);
    tables["hmtx"] = hmtxTable(options.glyphs);
    tables["maxp"] = maxpTable(options.glyphs, options.cff);
    tables["cmap"] = cmapTable(options.glyphs);
    tables["name"] = nameTable(options.names);
    tables["post"] = postTable();
    if (options.cff)
        tables["CFF "] = cffTable(options.glyphs);
    else
        addGlyf(tables, options.glyphs);

    const int count = int(tables.size());
    // With the 9 tables of a TrueType font this is 128, the selector 3 and the shift 144 - 128 =
    // 16.
    const int searchRange = 16 << log2Floor(count);
    Bytes font;
    put32(font, options.cff ? 0x4F54544F : 0x00010000);  // "OTTO" or TrueType
    put16(font, count);
    put16(font, searchRange);
    put16(font, log2Floor(count));
    put16(font, count * 16 - searchRange);
    // Data starts behind the 12-byte header and the directory, at 156 for 9 tables.
    size_t offset = font.size() + 16 * size_t(count);
    for (const auto &[tag, table] : tables) {
        font.insert(font.end(), tag.begin(), tag.end());
        put32(font, tableChecksum(table));
        put32(font, uint32_t(offset));
        put32(font, uint32_t(table.size()));
        // The directory records the unpadded length, but the next table starts at a multiple of 4.
        offset += (table.size() + 3) / 4 * 4;
    }
    // Order and padding must repeat those of the directory pass, or the offsets written there
    // would miss their tables.
    for (const auto &entry : tables) {
        font.insert(font.end(), entry.second.begin(), entry.second.end());
        font.resize((font.size() + 3) / 4 * 4, 0);
    }
    return font;
}

}  // namespace testsupport
