#include "FontFacts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <cstring>
#include <initializer_list>
#include <optional>

namespace Theme {

const char32_t *const kClusterCharacters = U"0123456789 km/h mph \u00B0C % \u2190 \u2192 \u2191 \u2193";

namespace {

// FreeType's own texts for its error codes (the library is built without FT_Error_String's table).
const char *freeTypeErrorText(FT_Error error)
{
// clang-format off
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) case v: return s;
#define FT_ERROR_END_LIST }
// clang-format on
#include FT_ERRORS_H
    return "unknown error";
}

[[noreturn]] void refuse(const std::string &cause) { throw FontError(cause); }

class FreeTypeLibrary {
public:
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            refuse("the font library could not start");
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(m_library); }
    FreeTypeLibrary(const FreeTypeLibrary &) = delete;
    FreeTypeLibrary &operator=(const FreeTypeLibrary &) = delete;

    FT_Library get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

class Face {
public:
    Face(const FreeTypeLibrary &library, ByteView bytes)
    {
        const FT_Error error =
            FT_New_Memory_Face(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &m_face);
        if (error != 0) {
            m_face = nullptr;
            refuse(std::string("the font does not parse (") + freeTypeErrorText(error) + ")");
        }
    }
    ~Face()
    {
        if (m_face)
            FT_Done_Face(m_face);
    }
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;

    FT_Face get() const { return m_face; }

private:
    FT_Face m_face = nullptr;
};

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16BE as the Windows and Unicode entries store it; a lone surrogate becomes U+FFFD, NULs are dropped.
std::string fromUtf16BigEndian(const FT_Byte *bytes, FT_UInt length)
{
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        char32_t unit = char32_t(bytes[i]) << 8 | bytes[i + 1];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const char32_t low = char32_t(bytes[i + 2]) << 8 | bytes[i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000)
            unit = 0xFFFD;
        if (unit != 0)
            appendUtf8(out, unit);
    }
    return out;
}

// Macintosh Roman: ASCII as it is, the rest as '?' (no table of the upper half is worth keeping for a fallback).
std::string fromMacRoman(const FT_Byte *bytes, FT_UInt length)
{
    std::string out;
    for (FT_UInt i = 0; i < length; ++i) {
        if (bytes[i] != 0)
            out += bytes[i] < 0x80 ? static_cast<char>(bytes[i]) : '?';
    }
    return out;
}

// How well an entry of the name table suits: 0 best; none for entries in encodings not read.
std::optional<int> entryRank(const FT_SfntName &entry)
{
    const bool windowsUnicode = entry.platform_id == TT_PLATFORM_MICROSOFT &&
                                (entry.encoding_id == TT_MS_ID_UNICODE_CS || entry.encoding_id == TT_MS_ID_UCS_4);
    if (windowsUnicode)
        return entry.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
    if (entry.platform_id == TT_PLATFORM_APPLE_UNICODE)
        return 2;
    if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN)
        return entry.language_id == TT_MAC_LANGID_ENGLISH ? 3 : 4;
    return std::nullopt;
}

std::string decodeEntry(const FT_SfntName &entry)
{
    if (entry.platform_id == TT_PLATFORM_MACINTOSH)
        return fromMacRoman(entry.string, entry.string_len);
    return fromUtf16BigEndian(entry.string, entry.string_len);
}

// The best-suited non-empty entry of the first name ID in `ids` that has one; empty when none has.
std::string findName(FT_Face face, std::initializer_list<FT_UShort> ids)
{
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UShort id : ids) {
        std::optional<int> bestRank;
        std::string best;
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName entry{};
            if (FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.name_id != id)
                continue;
            const std::optional<int> rank = entryRank(entry);
            if (!rank || (bestRank && *bestRank <= *rank))
                continue;
            std::string text = decodeEntry(entry);
            if (!text.empty()) {
                bestRank = rank;
                best = std::move(text);
            }
        }
        if (bestRank)
            return best;
    }
    return {};
}

// Only single sfnt fonts fit a font item; FreeType would also open collections, WOFF, Type 1 and bitmap fonts.
// Returns whether the outlines are CFF ("OTTO").
bool checkSignature(ByteView bytes)
{
    if (bytes.size() < 4)
        refuse("not a TrueType or OpenType font");
    const uint8_t *tag = bytes.data();
    if (std::memcmp(tag, "ttcf", 4) == 0)
        refuse("a font collection, not a single TrueType or OpenType font");
    if (std::memcmp(tag, "OTTO", 4) == 0)
        return true;
    static const uint8_t kTrueType[4] = {0x00, 0x01, 0x00, 0x00};
    if (std::memcmp(tag, kTrueType, 4) == 0 || std::memcmp(tag, "true", 4) == 0)
        return false;
    refuse("not a TrueType or OpenType font");
}

// Loads and renders the cluster characters the ways a preview may ask for them; glyphs the font lacks or cannot
// load are no error (a preview shows them as missing), only a parser fault would show here.
void renderClusterCharacters(FT_Face face)
{
    for (const FT_UInt pixels : {16u, 48u}) {
        if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
            continue;
        for (const FT_Int32 flags : {FT_LOAD_RENDER, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT}) {
            for (const char32_t *c = kClusterCharacters; *c != 0; ++c)
                FT_Load_Char(face, *c, flags);
        }
    }
}

}  // namespace

std::string fontLimitMessage(uint64_t size)
{
    return std::to_string(size) + " bytes is larger than the 32 MiB font limit";
}

FontFacts readFontFacts(ByteView bytes)
{
    if (bytes.empty())
        refuse("the file is empty");
    if (bytes.size() > kMaxFontBytes)
        refuse(fontLimitMessage(bytes.size()));
    FontFacts facts;
    facts.openType = checkSignature(bytes);

    const FreeTypeLibrary library;
    const Face face(library, bytes);
    FT_Face f = face.get();
    if (f->num_faces != 1 || !FT_IS_SFNT(f) || !FT_IS_SCALABLE(f))
        refuse("not a single scalable TrueType or OpenType font");
    facts.family = findName(f, {TT_NAME_ID_TYPOGRAPHIC_FAMILY, TT_NAME_ID_FONT_FAMILY});
    facts.style = findName(f, {TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY, TT_NAME_ID_FONT_SUBFAMILY});
    facts.glyphs = f->num_glyphs > 0 ? static_cast<uint32_t>(f->num_glyphs) : 0;
    renderClusterCharacters(f);
    return facts;
}

}  // namespace Theme
