#pragma once
// Replace: a font item of the open theme by a TrueType or OpenType font from a file or from memory.

#include "FontProbe.h"
#include "FontRecord.h"

#include <filesystem>
#include <vector>

namespace Theme {

// `bytes` as a replacement font, examined by inspectFont under `limits`. Throws FontError with the problem
// ("not a TrueType or OpenType font", "the font parser crashed (...)", ...) when they are no usable font.
LoadedFont loadFont(std::vector<uint8_t> bytes, const FontProbeLimits &limits = {});

// The font file `file` as a replacement: read by the rule for imported files (a regular file, links followed, its
// size checked against kMaxFontBytes before a byte is read), then loadFont. Throws FontError "<file>: <problem>",
// the problem being "Can't read file", "not a regular file", fontLimitMessage(size) or loadFont's.
LoadedFont loadFontFile(const std::filesystem::path &file, const FontProbeLimits &limits = {});

}  // namespace Theme
