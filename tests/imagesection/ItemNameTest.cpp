/*
 * Checks how ItemName::parse reads the size field of a name, first on chosen names and then
 * against a regular expression on random ones. Both sides are reduced to a string, the number or
 * "none" or "overflow", so that failures compare like values.
 */
#include "ItemName.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

// What the size field of `name` must read as, by the ECMAScript expression the format is defined with:
// the capture as a number, or "none" / "overflow".
std::string expectedSize(const std::string &name)
{
    static const std::regex sizePattern("(\\d+)\\.", std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_search(name, match, sizePattern))
        return "none";
    const unsigned long long value = std::stoull(match[1].str());
    return value > 0xFFFFFFFFull ? "overflow" : std::to_string(value);
}

std::string actualSize(const std::string &name)
{
    try {
        // The two exceptions cannot be mixed up below, as std::out_of_range derives from
        // std::logic_error and not from std::runtime_error.
        return std::to_string(ItemName::parse(name).size);
    } catch (const std::out_of_range &) {
        return "overflow";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "header name not contain actual size!");
        return "none";
    }
}

}  // namespace

TEST(ItemName, SizeFieldIsTheFirstDigitRunThatAFullStopFollows)
{
    // In "5x.7." the 5 is skipped because no full stop follows it. Leading zeros do not count
    // towards an overflow.
    const struct {
        std::string name;
        std::string size;
    } cases[] = {
        {"~mem/0x02400150-      1234.zip", "1234"},
        {"~mem/0x02400150-         0.zip", "0"},
        {"~mem/0x02400150-12.34.zip", "12"},
        {"~mem/0x1-5x.7.zip", "7"},
        {"~mem/0x1-abc.zip", "none"},
        {"~mem/0x1-99999999999.zip", "overflow"},
        {"~mem/0x1-00000000004294967295.zip", "4294967295"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(actualSize(c.name), c.size) << c.name;
}

TEST(ItemName, SizeFieldAgreesWithTheRegularExpressionOnRandomNames)
{
    // The fixed seed gives the same names on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string alphabet = "0123456789..--  xa";
    for (int i = 0; i < 20000; ++i) {
        std::string tail(random() % 24, ' ');
        for (char &c : tail)
            c = alphabet[random() % alphabet.size()];
        const std::string name = "~mem/0x1-" + tail;
        ASSERT_EQ(actualSize(name), expectedSize(name)) << name;
    }
}
