/*
 * Checks that saving a theme writes replaced pictures and their palette groups, and leaves the
 * other pictures as they were. The fixture builds a small file in memory, unpacks it into
 * `pictures` and `header`, and collects the log and progress reports that a save makes. Tests then
 * replace pictures, pack to a temporary directory and compare the reopened file with pixels or
 * archives taken beforehand. Such copies have to be taken before the save, because packing updates
 * the file object and the picture records too. Later tests cover parsing of the archive time and a
 * larger sample theme saved several times in a row.
 */
#include "ArchiveTime.h"
#include "EifConverter.h"
#include "NoisyPixels.h"
#include "PictureArchive.h"
#include "SampleTheme.h"
#include "ThemeOpen.h"
#include "ThemePack.h"
#include "ThemeReplace.h"
#include "ThemeTestSupport.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace ThemeTest;

namespace {

// The values wrap at 256. Different seeds give different blocks, and so separate groups: byte 1 is
// 4 for seed 3 and 6 for seed 5.
std::vector<uint8_t> palette(uint8_t seed)
{
    std::vector<uint8_t> block(768);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = uint8_t(i * seed + 1);
    }
    return block;
}

// Keys: 0 type 4; 1, 3, 5 palette group A; 2 type 14; 4, 6 palette group B.
const std::vector<std::pair<std::string, std::vector<uint8_t>>> &themePictures()
{
    // The position in this list is the picture's key, so reordering entries changes the keys that
    // the tests use. The members of the two groups are interleaved on purpose: writing a group
    // whole then differs visibly from writing in key order.
    static const std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures = {
        {"mono.eif", eifOf(4, 4, 4, rgbaPattern(4, 4, 1))}, {"needles/n1.eif", eif16WithPalette(4, 4, palette(3))},
        {"c.eif", eifOf(14, 4, 4, rgbaPattern(4, 4, 2))},   {"needles/n2.eif", eif16WithPalette(4, 4, palette(3))},
        {"b1.eif", eif16WithPalette(4, 4, palette(5))},     {"needles/n3.eif", eif16WithPalette(4, 4, palette(3))},
        {"b2.eif", eif16WithPalette(4, 4, palette(5))},
    };
    return pictures;
}

// Holds one unpacked theme per test. The file object, the records and the header belong together,
// and `pack` hands all three to `packVBF`.
class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<ImageSection::Item> items;
        for (const auto &[name, eif] : themePictures()) {
            items.push_back(imageItem(zipOf(eif, name), eif));
            // Kept apart from the file object, so that a later comparison doesn't depend on what a
            // save did to it.
            archives.push_back(items.back().data);
        }
        // The image section sits at index 1 between two unrelated sections, which is why tests
        // look at `vbf.sections[1]`.
        fillVbf(vbf, {{1, 2, 3}, sectionBlob(items), {4, 5}});
        Theme::unpackVBF(vbf, pictures, [&](const auto &records) { header = records; });
        header[0].x = 321;  // an edit of the objects table
        log.debug = [&](const std::string &line) { debug.push_back(line); };
    }

    // Goes through a real BMP file, as `ReplacePicture` takes a path. Each call overwrites the
    // same `new.bmp`.
    void replace(int key, uint32_t seed)
    {
        auto picture = EIF::EifConverter::makeEif(14);
        picture->setRgbaData(4, 4, rgbaPattern(4, 4, seed, 8));
        picture->saveBmp(dir / "new.bmp");
        Theme::ReplacePicture(pictures, key, dir / "new.bmp");
    }

    void pack(const std::filesystem::path &target)
    {
        Theme::packVBF(
            vbf, pictures, header, target,
            [&](const Theme::ProgressReport &report) {
                // Recorded as "current/total", with `current` starting at 0: a group of three
                // gives 0/3, 1/3, 2/3.
                progress.push_back(std::to_string(report.current) + "/" + std::to_string(report.total));
                progressNames.emplace_back(report.name);
            },
            log);
    }

    // Opens the written file from disk and unpacks it.
    Theme::OpenedTheme reopen(const std::filesystem::path &file, ImageSection *section = nullptr)
    {
        Theme::OpenedTheme saved = Theme::openTheme(file);
        // Each test that reopens a file thereby also checks that the edited header record was
        // saved.
        EXPECT_EQ(saved.header[0].x, 321u);
        if (section) {
            *section = Theme::readImageSection(saved.vbf);
        }
        return saved;
    }

    // After `replace` this gives the replacement's pixels, even before a save.
    std::vector<uint8_t> pixelsOf(int key) const { return pictures.picture(key)->getRgbaData(); }

    const std::vector<uint8_t> &originalArchive(int key) const { return archives[size_t(key)]; }

    TempDir dir;
    std::vector<std::vector<uint8_t>> archives;
    // Declared before `pictures`, so it is destroyed after them.
    VbfFile vbf;
    Theme::PictureMap pictures;
    std::vector<ImageSection::HeaderRecord> header;
    Theme::LogSink log;
    std::vector<std::string> debug;
    std::vector<std::string> progress;
    std::vector<std::string> progressNames;  // the picture each report named
};

}  // namespace

TEST_F(PackTest, WithoutReplacementsOnlyTheHeaderRecordsChange)
{
    pack(dir / "out.vbf");
    EXPECT_TRUE(debug.empty());
    EXPECT_TRUE(progress.empty());
    ImageSection section;
    reopen(dir / "out.vbf", &section);
    // Has to hold before the loop, which indexes the section by key.
    ASSERT_EQ(section.imageSections.size(), themePictures().size());
    for (int key = 0; key < 7; ++key) {
        EXPECT_EQ(section.imageSections[size_t(key)].data, originalArchive(key)) << key;
    }
}

// Groups are written whole, once, at the position of their first replaced member; other pictures in key order.
TEST_F(PackTest, WritesReplacedPicturesAndTheirPaletteGroups)
{
    // The replacements are made out of key order, to show that the order of writing doesn't follow
    // the order of the calls.
    replace(6, 11);  // group B
    replace(2, 12);  // 32-bit
    replace(3, 13);  // group A
    replace(5, 14);  // group A again: the group is still written once
    const std::vector<uint8_t> newThree = pixelsOf(3);
    // Picture 1 isn't replaced, but its group is written again with a new shared palette, so its
    // pixels must survive that.
    const std::vector<uint8_t> oldOne = pixelsOf(1);
    const std::vector<uint8_t> newTwo = pixelsOf(2);

    pack(dir / "out.vbf");

    // Key 2 comes first, then key 3 brings in group A as 1, 3, 5. Key 5 is already written by
    // then, and key 6 brings in group B as 4, 6.
    EXPECT_EQ(debug,
              (std::vector<std::string>{"Replace eif c.eif", "Replace eif needles/n1.eif", "Replace eif needles/n2.eif",
                                        "Replace eif needles/n3.eif", "Replace eif b1.eif", "Replace eif b2.eif"}));
    // Only group members are reported, each group with its own total, so `c.eif` is missing here.
    EXPECT_EQ(progress, (std::vector<std::string>{"0/3", "1/3", "2/3", "0/2", "1/2"}));
    EXPECT_EQ(progressNames,
              (std::vector<std::string>{"needles/n1.eif", "needles/n2.eif", "needles/n3.eif", "b1.eif", "b2.eif"}));
    for (const auto &entry : pictures) {
        EXPECT_FALSE(entry.second.replaced) << entry.first;
    }

    ImageSection section;
    const Theme::OpenedTheme reopened = reopen(dir / "out.vbf", &section);
    const Theme::PictureMap &saved = reopened.pictures;
    EXPECT_EQ(section.imageSections[0].data, originalArchive(0));
    EXPECT_EQ(saved.picture(3)->getRgbaData(), newThree);  // at most 256 colours: the shared palette is exact
    EXPECT_EQ(saved.picture(1)->getRgbaData(), oldOne);
    EXPECT_EQ(saved.picture(2)->getRgbaData(), newTwo);
    // A checksum of 0 means that a picture belongs to no group, so equality alone would not prove
    // that these three share a palette.
    EXPECT_NE(saved.at(1).paletteCrc, 0);
    EXPECT_EQ(saved.at(1).paletteCrc, saved.at(3).paletteCrc);
    EXPECT_EQ(saved.at(1).paletteCrc, saved.at(5).paletteCrc);
    EXPECT_EQ(saved.at(4).paletteCrc, saved.at(6).paletteCrc);
    EXPECT_NE(saved.at(1).paletteCrc, saved.at(4).paletteCrc);
    EXPECT_EQ(saved.at(5).name, "needles/n3.eif");

    // The records now follow the file: their archives are those of the new section 1, the replacements are dropped,
    // and the palette checksums are the new ones.
    const ImageSection held = Theme::readImageSection(vbf);
    for (const auto &[key, record] : pictures) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(record.replacement);
        // `held` was read from the object in memory, not from the saved file, so this shows that
        // `packVBF` updated both the object and the records.
        EXPECT_EQ(record.archive.toVector(), held.imageSections[size_t(key)].data);
        EXPECT_EQ(record.paletteCrc, saved.at(key).paletteCrc);
        EXPECT_EQ(pixelsOf(key), saved.picture(key)->getRgbaData());
    }
}

TEST_F(PackTest, SinglePictureOutsideGroupsEmitsNoProgress)
{
    replace(0, 21);
    pack(dir / "out.vbf");
    EXPECT_EQ(debug, std::vector<std::string>{"Replace eif mono.eif"});
    EXPECT_TRUE(progress.empty());
}

// Mend: a save that fails keeps every replacement, and the next save writes them.
TEST_F(PackTest, FailedSaveKeepsTheReplacements)
{
    replace(4, 31);
    replace(0, 32);
    const std::vector<uint8_t> newFour = pixelsOf(4);
    // Copies, so that the comparison after the failed save is with the earlier state.
    const std::vector<uint8_t> sectionBefore = vbf.sections[1]->data;
    const std::string headerBefore = vbf.asciiHeader;
    // The parent directory doesn't exist, so the save fails, and it must not create the directory
    // either.
    EXPECT_ANY_THROW(pack(dir / "missing" / "out.vbf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_TRUE(pictures.at(4).replaced);
    EXPECT_TRUE(pictures.at(0).replaced);
    // The flag marks the replaced picture alone, not its group: 6 shares a palette with 4.
    EXPECT_FALSE(pictures.at(6).replaced);
    // The file object is as it was, and the records still read their archives from it.
    EXPECT_EQ(vbf.sections[1]->data, sectionBefore);
    EXPECT_EQ(vbf.asciiHeader, headerBefore);
    EXPECT_EQ(pictures.at(6).archive.toVector(), originalArchive(6));
    EXPECT_EQ(pixelsOf(4), newFour);

    // Drops whatever the failed attempt logged, so that the list below is from the second save
    // alone.
    debug.clear();
    pack(dir / "out.vbf");
    // Key 0 is written before key 4, although it was replaced later.
    EXPECT_EQ(debug, (std::vector<std::string>{"Replace eif mono.eif", "Replace eif b1.eif", "Replace eif b2.eif"}));
    EXPECT_FALSE(pictures.at(4).replaced);
    EXPECT_EQ(reopen(dir / "out.vbf").pictures.picture(4)->getRgbaData(), newFour);
}

TEST_F(PackTest, FileWithoutImageSection)
{
    VbfFile single;
    // One section only, so there is nothing at the index where the image section belongs.
    fillVbf(single, {{1}});
    replace(2, 41);
    try {
        Theme::packVBF(single, pictures, header, dir / "out.vbf");
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Can't get image section");
    }
    EXPECT_TRUE(pictures.at(2).replaced);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.vbf"));
}

TEST(ArchiveTime, SourceDateEpochGivesWholeSecondsOrNothing)
{
    // A null pointer stands for an unset variable. The whole text must be digits and fit the type,
    // so a sign, a leading space, trailing letters or an overflow give nothing, while "0" is a
    // valid time.
    const std::vector<std::pair<const char *, std::optional<std::time_t>>> cases = {
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"1700000000", 1700000000},
        {"0", 0},
        {"-5", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Theme::archiveTimeFromSourceDateEpoch(text), expected) << (text ? text : "(unset)");
}

namespace {

// A noisy opaque picture: nearly every pixel a colour of its own, far more than a palette holds.
void writeNoisyPng(const std::filesystem::path &path, uint32_t width, uint32_t height, uint32_t seed)
{
    const std::vector<uint8_t> rgba = testsupport::noisyRgba(width, height, seed);
    auto picture = EIF::EifConverter::makeEif(14);
    picture->setRgbaData(width, height, rgba);
    picture->savePng(path);
}

// The members of the largest palette group of `pictures`, largest picture first.
std::vector<int> largestGroup(const Theme::PictureMap &pictures)
{
    std::map<uint16_t, std::vector<int>> groups;
    // Pictures with checksum 0 share no palette and would otherwise count as one big group.
    for (const auto &[key, record] : pictures)
        if (record.paletteCrc != 0)
            groups[record.paletteCrc].push_back(key);
    std::vector<int> members;
    // With groups of equal size the one with the lowest checksum wins, since a later group must be
    // strictly larger.
    for (const auto &[crc, keys] : groups)
        if (keys.size() > members.size())
            members = keys;
    // Stable, so pictures of equal area keep the order in which they were collected.
    std::stable_sort(members.begin(), members.end(), [&pictures](int a, int b) {
        return pictures.at(a).width * pictures.at(a).height > pictures.at(b).width * pictures.at(b).height;
    });
    return members;
}

}  // namespace

// Replacing one picture of a palette group with a picture of many colours leaves every other picture of the group
// exactly as it was, through this save and the next ones.
TEST(PackPaletteGroup, UntouchedMembersKeepEveryPixel)
{
    TempDir dir;
    Theme::writeSampleTheme(dir / "theme.vbf", {40, 0, 7});
    Theme::OpenedTheme theme = Theme::openTheme(dir / "theme.vbf");
    const std::vector<int> group = largestGroup(theme.pictures);
    // Three are needed: one to replace now, one to replace later, and at least one that is never
    // touched.
    ASSERT_GE(group.size(), 3u);
    std::map<int, std::vector<uint8_t>> before;
    for (int key : group)
        before[key] = theme.pictures.picture(key)->getRgbaData();

    const int largest = group[0];
    const Theme::PictureRecord &record = theme.pictures.at(largest);
    writeNoisyPng(dir / "noisy.png", record.width, record.height, 1);
    const Theme::ReplaceNotes notes = Theme::ReplacePicture(theme.pictures, largest, dir / "noisy.png");
    // The picture has more colours than the palette can take, so the note must be there and begin
    // with the picture's key and name.
    EXPECT_EQ(notes.paletteReduction.rfind("Picture " + std::to_string(largest) + " (" + record.name + "): ", 0), 0u)
        << notes.paletteReduction;
    // Read back after the reduction, so the saved file is compared with the reduced pixels and not
    // with those of the PNG.
    const std::vector<uint8_t> replaced = theme.pictures.picture(largest)->getRgbaData();
    Theme::packVBF(theme.vbf, theme.pictures, theme.header, dir / "first.vbf");

    Theme::OpenedTheme first = Theme::openTheme(dir / "first.vbf");
    for (int key : group) {
        SCOPED_TRACE(key);
        EXPECT_EQ(first.pictures.picture(key)->getRgbaData(), key == largest ? replaced : before[key]);
        EXPECT_EQ(first.pictures.at(key).paletteCrc, first.pictures.at(largest).paletteCrc);
    }

    // A save without a replacement in the group writes the group's archives unchanged.
    Theme::packVBF(first.vbf, first.pictures, first.header, dir / "second.vbf");
    // Both files are read from disk, because the object in `first` has been through a save since
    // it was opened.
    const ImageSection firstSection = Theme::readImageSection(Theme::openTheme(dir / "first.vbf").vbf);
    const ImageSection secondSection = Theme::readImageSection(Theme::openTheme(dir / "second.vbf").vbf);
    for (int key : group)
        EXPECT_EQ(secondSection.imageSections[size_t(key)].data, firstSection.imageSections[size_t(key)].data) << key;

    // Replacing another member later keeps the first replacement, now part of the file, as it was.
    const int other = group[1];
    writeNoisyPng(dir / "other.png", first.pictures.at(other).width, first.pictures.at(other).height, 2);
    Theme::ReplacePicture(first.pictures, other, dir / "other.png");
    Theme::packVBF(first.vbf, first.pictures, first.header, dir / "third.vbf");
    Theme::OpenedTheme third = Theme::openTheme(dir / "third.vbf");
    for (int key : group) {
        // The picture just replaced is skipped. The first replacement must still have its reduced
        // pixels, and the rest their original ones.
        if (key != other) {
            EXPECT_EQ(third.pictures.picture(key)->getRgbaData(), key == largest ? replaced : before[key]) << key;
        }
    }
}
