// A save after a fixed set of edits writes exactly the bytes of a save made before (data/save/saved.vbf): how the
// pictures are held between open and save must not change a byte of what is written.

#include "PictureExport.h"
#include "ThemeOpen.h"
#include "ThemePack.h"
#include "ThemeReplace.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace ThemeTest;

namespace {

const std::filesystem::path kData = std::filesystem::path(THEME_TEST_DATA) / "save";

// The archives' time stamp, taken as local time so that the stored DOS fields do not depend on the time zone.
std::time_t fixtureArchiveTime()
{
    std::tm fields{};
    fields.tm_year = 2022 - 1900;
    fields.tm_mon = 0;
    fields.tm_mday = 2;
    fields.tm_hour = 3;
    fields.tm_min = 4;
    fields.tm_sec = 6;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

// The fixture's edits: a type-4, a type-14 and a type-7 picture of a palette group replaced, one object moved and
// recoloured; then the save.
// `cacheBytes` is the capacity of the cache of decoded pictures.
void editAndSave(const std::filesystem::path &input, const std::filesystem::path &output, size_t cacheBytes)
{
    Theme::OpenedTheme theme = Theme::openTheme(input);
    theme.pictures.cache().setCapacity(cacheBytes);
    Theme::ReplacePicture(theme.pictures, 0, kData / "type4.bmp");
    Theme::ReplacePicture(theme.pictures, 6, kData / "type14.png");
    Theme::ReplacePicture(theme.pictures, 2, kData / "type7.bmp");
    std::vector<ImageSection::HeaderRecord> header = theme.header;
    header.at(3).x += 7;
    header.at(3).g = 0x5A;
    Theme::packVBF(theme.vbf, theme.pictures, header, output, {}, {}, fixtureArchiveTime());
}

}  // namespace

TEST(SaveFixture, SameEditsWriteTheSameBytes)
{
    TempDir dir;
    editAndSave(kData / "theme.vbf", dir / "saved.vbf", Theme::PictureCache::kDefaultCapacity);
    const auto written = readFile(dir / "saved.vbf");
    if (!std::filesystem::exists(kData / "saved.vbf")) {
        // A new fixture: keep what was written for review.
        writeFile(std::filesystem::path(testing::TempDir()) / "saved.vbf", written);
        FAIL() << "no fixture; this run's save is at " << testing::TempDir() << "saved.vbf";
    }
    EXPECT_TRUE(written == readFile(kData / "saved.vbf"));
}

// With no room for a single decoded picture, every picture is decoded again wherever it is needed: the palette
// group's remap and the save write the same bytes, and the export writes every picture.
TEST(SaveFixture, ACacheFarBelowTheThemeChangesNothing)
{
    TempDir dir;
    editAndSave(kData / "theme.vbf", dir / "saved.vbf", 0);
    EXPECT_TRUE(readFile(dir / "saved.vbf") == readFile(kData / "saved.vbf"));

    Theme::OpenedTheme saved = Theme::openTheme(dir / "saved.vbf");
    saved.pictures.cache().setCapacity(0);
    const Theme::ExportSummary summary = Theme::exportAllPictures(saved.pictures, dir / "export", ".png");
    EXPECT_EQ(summary.written, int(saved.pictures.size()));
    EXPECT_TRUE(summary.failures.empty());
    EXPECT_EQ(saved.pictures.cache().count(), 0u);
}
