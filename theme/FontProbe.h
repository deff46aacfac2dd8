#pragma once
// Fonts are examined in a separate process: a font that crashes or hangs the font parser ends that process, never
// the editor or the tool, and comes back as the reason why it is no usable font. The process is started afresh
// (never a forked copy of a program whose other threads may hold locks) from the probe program installed beside
// this library.

#include "ByteView.h"
#include "FontFacts.h"
#include "FontProbeReport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Theme {

// What the probe may use before it is ended.
struct FontProbeLimits {
    unsigned cpuSeconds = 10;   // processor time
    unsigned wallSeconds = 60;  // time until the parent gives up on it (a probe that waits for ever)
    uint64_t memoryGrowth = 1024ull * 1024 * 1024;  // address space beyond its size at start
};

// The program that examines a font, and arguments it gets after the limits (FontProbeChild.h).
struct FontProbeProgram {
    std::filesystem::path executable;
    std::vector<std::string> arguments;

    // "clustertheme-fontprobe" in the folder this library was loaded from.
    static FontProbeProgram installed();
};

// readFontFacts(bytes) run in the installed probe under `limits`. The probe's failure is the problem: the reader's
// FontError text ("not a TrueType or OpenType font"), "the font parser crashed (<signal>)", "the font parser took
// longer than <n> seconds", "the font parser ran out of memory", "the font parser failed (<what>)", "the font
// parser could not start (<reason>)". Never throws except std::bad_alloc; safe to call from any thread.
FontInspection inspectFont(ByteView bytes, const FontProbeLimits &limits = {});

// The same with another probe program, so that tests can show what becomes of a parser that crashes, hangs or runs
// out of memory.
FontInspection inspectFontWith(const FontProbeProgram &program, ByteView bytes, const FontProbeLimits &limits);

}  // namespace Theme
