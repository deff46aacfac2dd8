// A font probe program whose parser misbehaves as its third argument says ("crash", "spin", "sleep", "greedy",
// "throw", "long-name"), so that the tests can show what the parent makes of each.

#include "FontProbeChild.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

Theme::FontFacts crashingReader(ByteView) { std::abort(); }

Theme::FontFacts spinningReader(ByteView bytes)
{
    volatile size_t sum = 0;
    for (;;)
        sum = sum + bytes.size();
}

Theme::FontFacts sleepingReader(ByteView)
{
    for (;;)
        pause();
}

Theme::FontFacts greedyReader(ByteView)
{
    std::vector<char> huge(size_t(4) << 30, 1);
    return {std::string(1, huge.back()), "", 0, false};
}

Theme::FontFacts throwingReader(ByteView) { throw std::runtime_error("odd"); }

Theme::FontFacts longNameReader(ByteView) { return {std::string(300000, 'x'), "Bold", 3, true}; }

Theme::FontReader readerNamed(const std::string &name)
{
    const std::pair<const char *, Theme::FontReader> readers[] = {
        {"crash", crashingReader}, {"spin", spinningReader},  {"sleep", sleepingReader},
        {"greedy", greedyReader},  {"throw", throwingReader}, {"long-name", longNameReader},
    };
    for (const auto &[readerName, reader] : readers) {
        if (name == readerName)
            return reader;
    }
    return Theme::readFontFacts;
}

}  // namespace

int main(int argc, char **argv) { return Theme::runFontProbe(argc, argv, readerNamed(argc > 3 ? argv[3] : "")); }
