#pragma once
// What the font probe tells its parent on its standard output: the facts of the font, or why it is no usable font.
// Both sides of the pipe use these two functions, so the format lives in one place.

#include "FontFacts.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Theme {

// What examining a font's bytes found: its facts, or why the bytes are no usable font.
struct FontInspection {
    std::optional<FontFacts> facts;
    std::string problem;  // empty when `facts` is set

    bool parses() const { return facts.has_value(); }
};

// No valid report is longer; texts in it are cut to a quarter of this.
constexpr size_t kMaxFontProbeReport = 1024 * 1024;

// The report of `inspection`: 'F' and the facts (glyphs, openType, family, style) or 'E' and the problem, each text
// with its length first.
std::string fontProbeReport(const FontInspection &inspection);

// The inspection that `report` holds, or nothing when it is no complete, well-formed report.
std::optional<FontInspection> parseFontProbeReport(const std::string &report);

}  // namespace Theme
