#include "SampleTheme.h"
#include "EifHeader.h"
#include "LimitedChild.h"
#include "PictureArchive.h"
#include "PictureMap.h"
#include "TestFiles.h"
#include "ThemeTestSupport.h"
#include "ThemeUnpack.h"

#include <gtest/gtest.h>

#include <cstdio>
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
        const auto picture = pictures.picture(key);
        const std::vector<uint8_t> &rgba = picture->getRgbaData();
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

// Type-7 pictures of one palette group share one block in which only the entries some member uses are non-zero;
// zeroing must neither merge groups (equal blocks) nor split them (members with different blocks).
TEST(SampleTheme, PaletteBlocksZeroTheEntriesTheirGroupDoesNotUse)
{
    ImageSection section;
    section.Parse(Theme::makeSampleImageSection({90, 0, 11}));
    struct Group {
        std::vector<uint8_t> block;
        std::set<int> used;
        std::vector<int> members;
    };
    std::map<uint16_t, Group> groups;
    std::vector<uint16_t> order;  // group of each type-7 picture, in picture order
    for (size_t i = 0; i < section.imageSections.size(); ++i) {
        const std::vector<uint8_t> eif = Theme::unzipEIF(section.imageSections[i].data);
        if (EIF::EifHeader::parse(eif).type != EIF::EIF_TYPE_MULTICOLOR) {
            continue;
        }
        const uint16_t crc = Theme::paletteCrcOf(eif);
        const auto blockBegin = eif.begin() + EIF::EifHeader::kPaletteOffset;
        const auto blockEnd = blockBegin + EIF::EifHeader::kPaletteBlockSize;
        const std::vector<uint8_t> block(blockBegin, blockEnd);
        Group &group = groups[crc];
        if (group.members.empty()) {
            group.block = block;
        }
        EXPECT_EQ(block, group.block) << "picture " << i;
        for (size_t p = size_t(blockEnd - eif.begin()); p < eif.size(); p += 2) {
            group.used.insert(eif[p]);
        }
        group.members.push_back(int(i));
        order.push_back(crc);
    }
    std::vector<size_t> sizes;  // group sizes in order of first appearance
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || order[i] != order[i - 1]) {
            sizes.push_back(groups[order[i]].members.size());
        }
    }
    // The groups as planned for this seed: each a run of consecutive pictures.
    EXPECT_EQ(sizes, (std::vector<size_t>{7, 10, 2, 1, 7, 7, 9, 3}));
    EXPECT_EQ(sizes.size(), groups.size());
    for (const auto &[crc, group] : groups) {
        EXPECT_NE(crc, 0);
        EXPECT_EQ(group.members.back() - group.members.front() + 1, int(group.members.size()));
        int unusedButSet = 0;
        for (int entry = 0; entry < 256; ++entry) {
            const uint8_t *rgb = &group.block[size_t(entry) * 3];
            unusedButSet += !group.used.count(entry) && (rgb[0] || rgb[1] || rgb[2]);
        }
        EXPECT_EQ(unusedButSet, 0) << "group " << crc;
        EXPECT_GT(group.used.size(), 1u);
    }
}

// The container writes the checksum and byte-count entries; every other header text stays as the generator made it,
// also a seed whose digits hold a run of eight zeros.
TEST(SampleTheme, HeaderEntriesAreFilledInAndTheRestIsKept)
{
    TempDir dir;
    Theme::writeSampleTheme(dir / "s.vbf", {0, 0, 100000000});
    VbfFile vbf;
    testing::internal::CaptureStdout();
    vbf.OpenFile(dir / "s.vbf");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "file_checksum = 0x%08X;", vbf.calcCRC32());
    EXPECT_NE(vbf.asciiHeader.find(checksum), std::string::npos) << vbf.asciiHeader;
    EXPECT_NE(vbf.asciiHeader.find("seed 100000000\n"), std::string::npos) << vbf.asciiHeader;
    EXPECT_NE(vbf.asciiHeader.find("\"SAMPLE-100000000\""), std::string::npos) << vbf.asciiHeader;
    EXPECT_NE(vbf.asciiHeader.find("erase = { { 0x00080000, 0x00040000 }, { 0x02400000, 0x01000000 } };"),
              std::string::npos);
}

// The file is replaced as a whole: a write that fails half-way (file size limit) leaves the old file complete, and
// no file beside the target is used or left behind (not even one with a temporary-looking name of the user's).
TEST(SampleTheme, WriteReplacesTheFileAtomically)
{
    TempDir dir;
    const std::vector<uint8_t> old = testsupport::bytesFromText("the old theme");
    const std::vector<uint8_t> users = testsupport::bytesFromText("the user's own file");
    testsupport::writeFile(dir / "s.vbf", old);
    testsupport::writeFile(dir / "s.vbf.partial", users);
    std::string error;
    {
        const testsupport::FileSizeLimit limit(100);
        error = testsupport::errorOf([&] { Theme::writeSampleTheme(dir / "s.vbf", {2, 0, 1}); });
    }
    EXPECT_EQ(error, "Can't write sample theme '" + (dir / "s.vbf").string() + "': File too large");
    EXPECT_EQ(testsupport::readFile(dir / "s.vbf"), old);

    Theme::writeSampleTheme(dir / "s.vbf", {2, 0, 1});
    EXPECT_EQ(testsupport::readFile(dir / "s.vbf"), Theme::makeSampleTheme({2, 0, 1}));
    EXPECT_EQ(testsupport::readFile(dir / "s.vbf.partial"), users);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"s.vbf", "s.vbf.partial"}));

    const std::filesystem::path missing = dir / "missing" / "s.vbf";
    EXPECT_EQ(testsupport::errorOf([&] {
                  Theme::writeSampleTheme(missing, {0, 0, 1});
              }),
              "Can't write sample theme '" + missing.string() + "': No such file or directory");
}
