// The entry finders must give exactly what std::regex_search gives with the patterns that define the entries.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "VbfHeaderEntries.h"

namespace {

// Pairs a defining regex with its finder. The group is the one whose position captureBegin and
// captureEnd must have; 0 makes the whole match the capture.
struct Pattern {
    const char *name;
    const char *regex;
    int group;
    std::optional<VbfHeaderEntry> (*find)(const std::string &);
};

// A dot matches neither \n nor \r here, so an entry stays within one line. The greedy checksum
// pattern settles on the last usable = and 0x, while the lazy .*? of the byte count stops at the
// first digit behind Bytes:. The third pattern wants exactly four blanks and no word boundary.
const Pattern kPatterns[] = {
    {"checksum", R"(\bfile_checksum.*=.*0x(.*);)", 1, findChecksumEntry},
    {"byte count", R"(\bBytes:.*?(\d+))", 1, findByteCountEntry},
    {"byte count text", R"(// Bytes:    \d+)", 0, findByteCountText},
};

// The regex result is the expected value: first whether there is a match, then the bounds of the
// whole match, then those of the capture.
void expectSameAsRegex(const Pattern &pattern, const std::string &text)
{
    const std::regex regex(pattern.regex);
    std::smatch match;
    const bool found = std::regex_search(text, match, regex);
    const auto entry = pattern.find(text);
    ASSERT_EQ(entry.has_value(), found) << pattern.name << " in [" << text << "]";
    // Without a match the entry is empty and must not be dereferenced below.
    if (!found)
        return;
    const auto begin = static_cast<size_t>(match.position(0));
    EXPECT_EQ(entry->begin, begin) << pattern.name << " in [" << text << "]";
    EXPECT_EQ(entry->end, begin + static_cast<size_t>(match.length(0))) << pattern.name << " in [" << text << "]";
    EXPECT_EQ(entry->captureBegin, static_cast<size_t>(match.position(pattern.group)))
        << pattern.name << " in [" << text << "]";
    EXPECT_EQ(entry->captureEnd, static_cast<size_t>(match.position(pattern.group) + match.length(pattern.group)))
        << pattern.name << " in [" << text << "]";
}

}  // namespace

TEST(VbfHeaderEntries, HandPickedLinesMatchRegex)
{
    // In "file_checksum = 0x12; extra = 0x34; end;" the greedy parts run on to the second = and
    // its 0x, so the capture is "34; end". In "0x0x0x;" the last 0x wins and the capture is empty.
    const char *const cases[] = {
        "",
        "file_checksum = 0x1234ABCD;",
        "  file_checksum = 0xdeadbeef;  // trailing",
        "file_checksum = 0x12; extra = 0x34; end;",         // capture runs to the last ";"
        "file_checksum = 0x;",                              // empty capture
        "file_checksum 0x12;",                              // no "="
        "file_checksum = 12;",                              // no "0x"
        "file_checksum = 0x12",                             // no ";"
        "my_file_checksum = 0x12;\nfile_checksum = 0x34;",  // \b: "_" is a word character
        "-file_checksum = 0x12;",
        "file_checksum = 0x1\r\n;",  // entry cannot cross a line end
        "0x; file_checksum = 0x5;",
        "file_checksum=;0x;",
        "file_checksum = 0x0x0x;",
        "file_checksum == 0x=0x1;;",
        "x file_checksum ; file_checksum = 0x1;",
        "// Bytes:    123\n",
        "// Bytes:  12 // Bytes:    34",
        "// Bytes:    x // Bytes:    56",
        "Bytes: abc 77 88",
        "NoBytes: 12\nBytes: 13",
        "_Bytes: 1\r Bytes:\n2 Bytes:x3",
        "Bytes:",
        "Bytes:0007x",
        "{ file_checksum = 0xAB; // Bytes:    9 }",
    };
    for (const char *text : cases) {
        for (const Pattern &pattern : kPatterns)
            expectSameAsRegex(pattern, text);
    }
}

// Random short lines over the characters that matter to the patterns; NUL and bytes above 127 are neither
// line ends nor word characters.
TEST(VbfHeaderEntries, RandomLinesMatchRegex)
{
    // The NUL piece is built by count, since a "\0" literal would convert to an empty string.
    const std::vector<std::string> pieces = {"file_checksum",
                                             "Bytes:",
                                             "// Bytes:    ",
                                             "=",
                                             "0x",
                                             ";",
                                             "0",
                                             "7",
                                             "x",
                                             " ",
                                             "\n",
                                             "\r",
                                             "_",
                                             "a",
                                             "F",
                                             "-",
                                             std::string(1, '\0'),
                                             "\t",
                                             "\xc3",
                                             "\xe9"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        for (const Pattern &pattern : kPatterns)
            expectSameAsRegex(pattern, text);
        if (HasFailure())
            return;
    }
}

// A header of binary bytes with no line end is searched in linear time without deep recursion.
TEST(VbfHeaderEntries, LongLinesAreSafe)
{
    std::string line = "file_checksum";
    while (line.size() < 4'000'000)
        line += "=0x";
    line += ";";
    const auto entry = findChecksumEntry(line);
    ASSERT_TRUE(entry);
    // The last 0x stands right before the closing semicolon, so the capture is empty and begins at
    // the line's last character.
    EXPECT_EQ(entry->captureBegin, line.size() - 1);
    // The B in front of Bytes: leaves no word boundary, and no digit follows either.
    EXPECT_FALSE(findByteCountEntry(std::string(4'000'000, 'B') + "Bytes:"));
}

TEST(VbfHeaderEntries, ReplaceEveryContinuesBehindInsertedText)
{
    std::string text = "ab ab aab";
    // The inserted abab contains ab itself, so a search that restarted at the insertion would not
    // end.
    replaceEvery(text, "ab", "abab");
    EXPECT_EQ(text, "abab abab aabab");
}

TEST(VbfHeaderEntries, ReplaceWholeValuesLeavesLongerNumbersAndWords)
{
    // A digit, letter or underscore next to the value makes it part of something longer. A 0x
    // prefix is the exception if it starts a word itself: 0x1A2B changes, 10x1A2B does not.
    const std::pair<std::string, std::string> cases[] = {
        {"a 1A2B, b", "a NEW, b"},
        {"0x1A2B 0X1A2B", "0xNEW 0XNEW"},
        {"1A2B;1A2B", "NEW;NEW"},
        {"1A2B", "NEW"},
        {"11A2B 1A2B0 1A2B_ x1A2B 10x1A2B", "11A2B 1A2B0 1A2B_ x1A2B 10x1A2B"},  // parts of longer values
        {"0x1A2B3 1A2B1A2B", "0x1A2B3 1A2B1A2B"},
    };
    for (const auto &[before, after] : cases) {
        std::string text = before;
        replaceWholeValues(text, "1A2B", "NEW");
        EXPECT_EQ(text, after) << before;
    }
    // Here the new text even holds the old one as whole words; two values must give four.
    std::string text = "ab ab";
    replaceWholeValues(text, "ab", "ab ab");
    EXPECT_EQ(text, "ab ab ab ab");
}
