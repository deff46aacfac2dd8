#pragma once
// Fonts are examined in a child process: a font that crashes or hangs the font parser ends the child, never the
// editor or the tool, and comes back as the reason why it is no usable font.

#include "ByteView.h"
#include "FontFacts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Theme {

// What the child may use before it is ended.
struct FontProbeLimits {
    unsigned cpuSeconds = 10;   // processor time
    unsigned wallSeconds = 60;  // time until the parent gives up on it (a child that waits for ever)
    uint64_t memoryGrowth = 1024ull * 1024 * 1024;  // address space beyond its size at the fork
};

// What examining a font's bytes found: its facts, or why the bytes are no usable font.
struct FontInspection {
    std::optional<FontFacts> facts;
    std::string problem;  // empty when `facts` is set

    bool parses() const { return facts.has_value(); }
};

// readFontFacts(bytes) run in a forked child under `limits`. The child's failure is the problem: the reader's
// FontError text ("not a TrueType or OpenType font"), "the font parser crashed (<signal>)", "the font parser took
// longer than <n> seconds", "the font parser ran out of memory", "the font parser failed (<what>)", "the font
// parser could not start (<reason>)". Never throws except std::bad_alloc. The child calls nothing but the reader and
// plain system calls, so it may be forked from a program with other threads.
FontInspection inspectFont(ByteView bytes, const FontProbeLimits &limits = {});

// The same with `reader` in place of readFontFacts, so that tests can show what becomes of a reader that crashes,
// hangs or runs out of memory.
using FontReader = FontFacts (*)(ByteView bytes);
FontInspection inspectFontWith(FontReader reader, ByteView bytes, const FontProbeLimits &limits);

}  // namespace Theme
