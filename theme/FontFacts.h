#pragma once
// What a font item says about itself: its family and style names (the font's `name` table) and its glyph count,
// read with FreeType from bytes that come from outside (a theme, a file the user picked, a mod package).

#include "ByteView.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Theme {

// The largest font item any program of this project reads, writes or hands to a font parser: 32 MiB, far above the
// fonts a cluster carries (a few hundred kilobytes) and above most full-coverage desktop fonts.
constexpr uint64_t kMaxFontBytes = 32ull * 1024 * 1024;

// The digits and symbols a cluster shows, NUL-terminated: every font is tried on them, and the editor's preview shows
// them.
extern const char32_t *const kClusterCharacters;

// Why bytes are no usable font; what() is the plain cause, e.g. "not a TrueType or OpenType font".
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontFacts {
    std::string family;  // UTF-8; the typographic family name (name ID 16), else the family name (ID 1)
    std::string style;   // UTF-8; the typographic subfamily name (ID 17), else the subfamily name (ID 2)
    uint32_t glyphs = 0;
    bool openType = false;  // CFF outlines ("OTTO"); false for TrueType outlines

    friend bool operator==(const FontFacts &a, const FontFacts &b)
    {
        return a.family == b.family && a.style == b.style && a.glyphs == b.glyphs && a.openType == b.openType;
    }
};

// Reads `bytes` as a single TrueType or OpenType font with FreeType, in this process, and renders every character of
// kClusterCharacters at a few sizes, as a preview would, so that a font whose glyphs break the parser fails here.
// Names are taken from the Windows/Unicode entries of the name table (US English first), else from the Macintosh
// Roman ones (ASCII kept, other bytes as '?'); a missing name is empty. Throws FontError with the cause: no bytes,
// above kMaxFontBytes, a font collection, another format (WOFF, Type 1, bitmap fonts, anything else), or a font that
// FreeType refuses. Everything read is bounded by `bytes`; this is the code the font fuzz target runs. Callers that
// must survive a parser crash or hang use inspectFont (FontProbe.h), which runs this in a child process.
FontFacts readFontFacts(ByteView bytes);

// "<n> bytes is larger than the 32 MiB font limit"
std::string fontLimitMessage(uint64_t size);

}  // namespace Theme
