#include "SampleTheme.h"
#include "ThemeTestSupport.h"
#include "ThemeUnpack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

using namespace ThemeTest;

TEST(SampleTheme, SameSeedSameBytes)
{
    const Theme::SampleOptions options{60, 2, 5};
    const std::vector<uint8_t> a = Theme::makeSampleTheme(options);
    EXPECT_EQ(Theme::makeSampleTheme(options), a);
    EXPECT_NE(Theme::makeSampleTheme({60, 2, 6}), a);
    TempDir dir;
    Theme::writeSampleTheme(dir / "s.vbf", options);
    EXPECT_EQ(readFile(dir / "s.vbf"), a);
    EXPECT_THROW(Theme::makeSampleTheme({-1, 0, 1}), std::invalid_argument);
}

// Archive times are stored as local DOS time; the sample must not differ between machines in other time zones.
TEST(SampleTheme, BytesDoNotDependOnTheTimeZone)
{
    const Theme::SampleOptions options{12, 0, 3};
    const char *previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    std::vector<std::vector<uint8_t>> samples;
    for (const char *zone : {"UTC0", "XST-5:30", "YST+9"}) {
        setenv("TZ", zone, 1);
        tzset();
        samples.push_back(Theme::makeSampleTheme(options));
    }
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(samples[1], samples[0]);
    EXPECT_EQ(samples[2], samples[0]);
}

// The default sample is what tests, benchmarks and demos rely on: a valid file with a realistic mix.
TEST(SampleTheme, DefaultSampleIsARealisticValidTheme)
{
    TempDir dir;
    Theme::writeSampleTheme(dir / "s.vbf");
    VbfFile vbf;
    testing::internal::CaptureStdout();
    vbf.OpenFile(dir / "s.vbf");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no warnings: byte count and CRC-16s agree
    ASSERT_EQ(vbf.sections.size(), 3u);
    EXPECT_NE(vbf.asciiHeader.find("// Bytes:    "), std::string::npos);

    std::vector<uint8_t> blob;
    vbf.GetSectionRaw(1, blob);
    ImageSection section;
    section.Parse(blob);
    EXPECT_EQ(section.ttfSections.size(), 3u);

    Theme::PictureMap pictures;
    Theme::unpackVBF(vbf, pictures, {});
    ASSERT_EQ(pictures.size(), 300u);
    EXPECT_EQ(section.header.size(), 600u);

    std::map<int, int> types;
    std::map<uint16_t, int> groups;
    std::set<std::string> names;
    int inFolders = 0, transparent = 0, large = 0, small = 0;
    for (const auto &[key, record] : pictures) {
        ++types[record.type];
        if (record.paletteCrc != 0) {
            ++groups[record.paletteCrc];
        }
        names.insert(record.name);
        inFolders += record.name.find('/') != std::string::npos;
        large += record.width * record.height >= 400 * 240;
        small += record.width <= 16 && record.height <= 16;
        const std::vector<uint8_t> &rgba = record.eif->getRgbaData();
        bool partial = false;
        for (size_t i = 3; i < rgba.size() && !partial; i += 4) {
            partial = rgba[i] > 0 && rgba[i] < 255;
        }
        transparent += partial;
    }
    EXPECT_EQ(names.size(), 300u);
    EXPECT_GT(inFolders, 50);
    EXPECT_LT(inFolders, 250);
    EXPECT_NEAR(types[4], 100, 35);
    EXPECT_NEAR(types[7], 150, 45);
    EXPECT_NEAR(types[14], 50, 30);
    for (const auto &[crc, members] : groups) {
        EXPECT_GE(members, 1);
        EXPECT_LE(members, 12);
    }
    EXPECT_GT(groups.size(), 10u);
    EXPECT_GT(large, 0);
    EXPECT_GT(small, 0);
    EXPECT_GT(transparent, 50);  // anti-aliased edges over transparency
}
