// readFontFacts on arbitrary bytes: the reader every font of a theme, a replacement file or a mod package goes
// through (in a child process there; here in the fuzzer's own process, so a fault shows). It throws FontError or
// returns facts whose names are valid UTF-8.
#include "FontFacts.h"

#include <cstdlib>
#include <string>

namespace {

bool validUtf8(const std::string &text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const Theme::FontFacts facts = Theme::readFontFacts(ByteView(data, size));
        if (!validUtf8(facts.family) || !validUtf8(facts.style))
            std::abort();
    } catch (const Theme::FontError &) {
    }
    return 0;
}
