// Reading what a font says about itself (readFontFacts), and doing it in a child process (inspectFont) so that a font
// that crashes, hangs or exhausts the parser ends as a problem text, not as the end of the program.

#include "FontFacts.h"
#include "FontProbe.h"
#include "Sanitizers.h"
#include "TestFiles.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using testsupport::FontName;
using testsupport::macName;
using testsupport::makeTestFont;
using testsupport::TestFontOptions;
using testsupport::windowsName;

namespace {

// The given entries replace the default ones altogether, so an empty list makes a font without any
// names.
std::vector<uint8_t> fontWithNames(std::vector<FontName> names)
{
    TestFontOptions options;
    options.names = std::move(names);
    return makeTestFont(options);
}

// Takes the bytes as they are, without the conversion windowsName() does, so that a case can hold
// malformed UTF-16 or an unusual encoding. Windows entries get US English as their language, the
// others 0.
FontName storedName(uint16_t platform, uint16_t encoding, uint16_t id, const std::string &stored)
{
    return FontName{platform, encoding, platform == 3 ? uint16_t(0x0409) : uint16_t(0), id, stored};
}

}  // namespace

// Seven glyphs instead of the default eleven show that the count is read from the font. Both
// outline kinds must give the same facts except for `openType`.
TEST(FontFacts, ReadsTrueTypeAndCffFonts)
{
    for (bool cff : {false, true}) {
        TestFontOptions options;
        options.cff = cff;
        options.glyphs = 7;
        const Theme::FontFacts facts = Theme::readFontFacts(makeTestFont(options));
        EXPECT_EQ(facts.family, "Test Sans");
        EXPECT_EQ(facts.style, "Regular");
        EXPECT_EQ(facts.glyphs, 7u);
        EXPECT_EQ(facts.openType, cff);
    }
}

TEST(FontFacts, ChoosesAndDecodesNames)
{
    // The pair works out as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE97 - 0xDC00) = 0x1F697.
    const std::string utf16Pair = std::string("\xD8\x3D\xDE\x97", 4);  // U+1F697 as a surrogate pair
    struct Case {
        const char *what;
        std::vector<FontName> names;
        std::string family;
        std::string style;
    };
    // Family and style are chosen separately: with an English family but only a German style, the
    // result is "English" and "Fett". In the surrogate case a lone half becomes U+FFFD and a NUL
    // is dropped. The lengths given to std::string keep the NULs inside the literals, and some
    // literals are split because a hex escape would swallow a following "A" or "B".
    const std::vector<Case> cases = {
        {"typographic names win",
         {windowsName(1, "Gauge Light"), windowsName(2, "Regular"), windowsName(16, "Gauge"), windowsName(17, "Light")},
         "Gauge",
         "Light"},
        {"US English wins over another language and over Macintosh entries, in any order",
         {macName(1, "Mac Family"), windowsName(1, "Deutsch", 0x0407), windowsName(1, "English"),
          windowsName(2, "Fett", 0x0407)},
         "English",
         "Fett"},
        {"Macintosh Roman alone: ASCII kept, other bytes as '?'",
         {macName(1, "Caf\x8E"), macName(2, "Bold")},
         "Caf?",
         "Bold"},
        {"non-ASCII UTF-16",
         {windowsName(1, "Tacho \xC3\xA9\xE2\x88\x9E"), windowsName(2, "Regular")},
         "Tacho \xC3\xA9\xE2\x88\x9E",
         "Regular"},
        {"a surrogate pair, a lone surrogate and NULs",
         {storedName(3, 1, 1, utf16Pair + std::string("\x00\x41\x00\x00", 4)),
          storedName(3, 1, 2, std::string("\xDC\x00\x00\x42", 4))},
         "\xF0\x9F\x9A\x97"
         "A",
         "\xEF\xBF\xBD"
         "B"},
        {"Unicode platform entries", {storedName(0, 3, 1, std::string("\x00U\x00n\x00i", 6))}, "Uni", ""},
        {"an odd byte at the end is dropped", {storedName(3, 1, 1, std::string("\x00O\x00", 3))}, "O", ""},
        {"an empty entry does not hide a filled one", {windowsName(1, ""), macName(1, "Filled")}, "Filled", ""},
        {"encodings not read are skipped", {storedName(3, 0, 1, "sym"), storedName(2, 0, 1, "iso")}, "", ""},
        {"no names at all", {}, "", ""},
    };
    for (const Case &c : cases) {
        const Theme::FontFacts facts = Theme::readFontFacts(fontWithNames(c.names));
        EXPECT_EQ(facts.family, c.family) << c.what;
        EXPECT_EQ(facts.style, c.style) << c.what;
    }
}

TEST(FontFacts, RefusesWhatIsNoSingleFont)
{
    std::vector<uint8_t> truncated = makeTestFont();
    // 40 bytes hold the 12-byte header, one whole 16-byte directory entry and part of the second,
    // so the signature is still right and the failure comes from parsing.
    truncated.resize(40);
    std::vector<uint8_t> collection = makeTestFont();
    // Only the first four bytes change here and in the WOFF case, so the refusal rests on the
    // signature alone.
    std::copy_n("ttcf", 4, collection.begin());
    std::vector<uint8_t> woff = makeTestFont();
    std::copy_n("wOFF", 4, woff.begin());
    std::vector<uint8_t> tooLarge = makeTestFont();
    // The added zeros leave a good font at the front, so that size is the only reason to refuse
    // it: 32 MiB is 33554432 bytes, and this is one more.
    tooLarge.resize(Theme::kMaxFontBytes + 1);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, "the file is empty"},
        {"three bytes", {0, 1, 0}, "not a TrueType or OpenType font"},
        {"a PNG file", testsupport::bytesFromText("\x89PNG\r\n\x1a\n0000IHDR"), "not a TrueType or OpenType font"},
        {"a collection", collection, "a font collection, not a single TrueType or OpenType font"},
        {"WOFF", woff, "not a TrueType or OpenType font"},
        {"a table directory cut short", truncated, "the font does not parse ("},
        {"above the limit", tooLarge, "33554433 bytes is larger than the 32 MiB font limit"},
    };
    for (const Case &c : cases) {
        const std::string error = testsupport::errorOf<Theme::FontError>([&] { Theme::readFontFacts(c.bytes); });
        // Finding the text at position 0 means that the error begins with it. The parse error goes
        // on after the bracket with a detail that the test leaves open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
}

// ---- In a separate process ---------------------------------------------------------------------------------------

namespace {

// The probe program of the tests, with a parser that misbehaves as `misbehaviour` says (MisbehavingFontProbe.cpp).
Theme::FontProbeProgram misbehavingProbe(const std::string &misbehaviour)
{
    return Theme::FontProbeProgram{MISBEHAVING_FONT_PROBE, {misbehaviour}};
}

}  // namespace

// The facts have to survive the way back from the child process unchanged, and a refusal has to
// arrive with the same text the reader gives when called directly.
TEST(FontProbe, GivesWhatTheReaderFinds)
{
    TestFontOptions options;
    options.cff = true;
    const std::vector<uint8_t> font = makeTestFont(options);
    const Theme::FontInspection good = Theme::inspectFont(font);
    ASSERT_TRUE(good.parses()) << good.problem;
    EXPECT_EQ(*good.facts, Theme::readFontFacts(font));
    EXPECT_EQ(good.problem, "");

    const Theme::FontInspection bad = Theme::inspectFont(testsupport::bytesFromText("plain text"));
    EXPECT_FALSE(bad.parses());
    EXPECT_EQ(bad.problem, "not a TrueType or OpenType font");

    const Theme::FontInspection longName = Theme::inspectFontWith(misbehavingProbe("long-name"), font, {});
    ASSERT_TRUE(longName.parses()) << longName.problem;
    // 262144 bytes. The style and the glyph count checked next show that cutting the family does
    // not spoil the fields reported with it.
    EXPECT_EQ(longName.facts->family.size(), 256u * 1024);  // cut to the report's bound, the rest intact
    EXPECT_EQ(longName.facts->style, "Bold");
    EXPECT_EQ(longName.facts->glyphs, 3u);
}

TEST(FontProbe, AFailingParserBecomesAProblem)
{
    // Each limit alone can end its case, however busy the machine is.
    Theme::FontProbeLimits shortCpu;
    // The looping parser burns processor time, so one CPU second ends it, while the hour of
    // waiting time is far out of reach. The sleeping parser uses hardly any CPU, so there only the
    // waiting limit can end it. Both give the same message.
    shortCpu.cpuSeconds = 1;
    shortCpu.wallSeconds = 3600;
    Theme::FontProbeLimits shortWait;
    shortWait.wallSeconds = 1;
    Theme::FontProbeLimits smallMemory;
    smallMemory.memoryGrowth = 64ull * 1024 * 1024;
    // Under AddressSanitizer running out of memory is reported only as a general failure, so the
    // expected text depends on the build.
    const std::string outOfMemory =
        testsupport::underAddressSanitizer() ? "the font parser failed" : "the font parser ran out of memory";
    struct Case {
        const char *what;
        std::string misbehaviour;
        Theme::FontProbeLimits limits;
        std::string problem;
    };
    // An empty `limits` stands for the defaults, used where the parser ends by itself and no limit
    // has to act.
    const std::vector<Case> cases = {
        {"a crash", "crash", {}, "the font parser crashed (Aborted)"},
        {"an endless loop", "spin", shortCpu, "the font parser took longer than 1 second"},
        {"a parser that waits for ever", "sleep", shortWait, "the font parser took longer than 1 second"},
        {"memory beyond the limit", "greedy", smallMemory, outOfMemory},
        {"another exception", "throw", {}, "the font parser failed (odd)"},
    };
    const std::vector<uint8_t> font = makeTestFont();
    for (const Case &c : cases)
        EXPECT_EQ(Theme::inspectFontWith(misbehavingProbe(c.misbehaviour), font, c.limits).problem, c.problem)
            << c.what;

    // The path lies beside the real probe, in a folder that exists, so only the program itself is
    // missing. Failing to start must come back as a problem text like the other failures.
    const Theme::FontProbeProgram missing{std::filesystem::path(MISBEHAVING_FONT_PROBE).parent_path() / "no-such-probe",
                                          {}};
    EXPECT_EQ(Theme::inspectFontWith(missing, font, {}).problem,
              "the font parser could not start (No such file or directory)");
}

// The editor inspects fonts while other threads work; the child must not need anything those threads hold.
TEST(FontProbe, WorksBesideBusyThreads)
{
    // Atomic because the workers read it while the test thread writes it; with a plain bool that
    // would be a data race, and the loops might not end.
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i) {
        workers.emplace_back([&stop] {
            while (!stop) {
                // Strings of 1000 characters do not fit inside the string object, so the workers
                // allocate and free without pause. A child that needed a heap lock one of them
                // held at its start could hang.
                std::vector<std::string> churn(64, std::string(1000, 'x'));
                churn.clear();
            }
        });
    }
    const std::vector<uint8_t> font = makeTestFont();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(Theme::inspectFont(font).parses());
    stop = true;
    for (std::thread &worker : workers)
        worker.join();
}
