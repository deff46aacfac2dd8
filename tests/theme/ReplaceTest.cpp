/*
 * Checks how an image file replaces one picture of a theme. The helpers build records that already
 * hold decoded pixels, put them into a map and write image files; ReplacePicture then loads a file
 * into the record, and the tests compare pixels, flags and notes. An accepted file takes on the
 * record's type and size, while a refused one leaves the record unchanged. The last test turns to
 * palette groups, where the colours open to a new picture depend on which other members are still
 * untouched.
 */
#include "ConversionNotes.h"
#include "EifConverter.h"
#include "NoisyPixels.h"
#include "ThemeReplace.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace ThemeTest;

namespace {

// Builds a record under index 3, the key the tests pass to ReplacePicture. Its pixels come from
// seed 1, while the files use other seeds, so a replacement can be told from the original. Only
// type 7 gets a palette group; the other types carry 0.
Theme::PictureRecord recordOf(int type, uint16_t width, uint16_t height)
{
    Theme::PictureRecord record;
    record.index = 3;
    record.name = "r.eif";
    record.type = uint8_t(type);
    record.width = width;
    record.height = height;
    record.paletteCrc = type == 7 ? 0x1234 : 0;
    std::unique_ptr<EIF::EifImageBase> picture = EIF::EifConverter::makeEif(type);
    picture->setRgbaData(width, height, rgbaPattern(width, height, 1));
    record.replacement = std::move(picture);
    return record;
}

// A map holding `record` alone.
Theme::PictureMap mapOf(Theme::PictureRecord record)
{
    Theme::PictureMap pictures;
    const int index = record.index;
    pictures.emplace(index, std::move(record));
    return pictures;
}

// Accepts ".png" and ".PNG" as PNG and writes other extensions as BMP. The folder must already
// exist.
void saveImage(int type, uint32_t width, uint32_t height, uint32_t seed, const std::filesystem::path &path)
{
    auto picture = EIF::EifConverter::makeEif(type);
    picture->setRgbaData(width, height, rgbaPattern(width, height, seed));
    if (path.extension() == ".png" || path.extension() == ".PNG") {
        picture->savePng(path);
    } else {
        picture->saveBmp(path);
    }
}

}  // namespace

TEST(Replace, LoadsAnImageOfTheSameSizeIntoTheRecordsType)
{
    TempDir dir;
    for (int type : {4, 7, 14}) {
        for (const char *file : {"new.bmp", "new.PNG"}) {
            SCOPED_TRACE(std::to_string(type) + " " + file);
            saveImage(14, 5, 4, 9, dir / file);
            Theme::PictureMap pictures = mapOf(recordOf(type, 5, 4));
            // The reference is taken before the replacement and read after it, so the checks see
            // the record in the map change in place.
            const Theme::PictureRecord &record = pictures.at(3);
            Theme::ReplacePicture(pictures, 3, dir / file);
            EXPECT_TRUE(record.replaced);
            EXPECT_EQ(record.replacement->getType(), type);
            // The expected pixels go through a picture of the same type, because a type may not
            // keep the file's colours exactly: type 4 is gray, for example.
            auto expected = EIF::EifConverter::makeEif(type);
            expected->setRgbaData(5, 4, rgbaPattern(5, 4, 9));
            EXPECT_EQ(record.replacement->getRgbaData(), expected->getRgbaData());
            EXPECT_EQ(record.paletteCrc, type == 7 ? 0x1234 : 0);  // group membership stays as unpacked
            EXPECT_EQ(record.width, 5);
            EXPECT_EQ(record.name, "r.eif");
        }
    }
}

TEST(Replace, SaysWhatTheRecordsTypeCouldNotKeepOfTheFile)
{
    TempDir dir;
    saveImage(14, 5, 4, 9, dir / "coloured.png");
    // The pixels are read back from the file, so the notes are judged on what the loader sees.
    const std::vector<uint8_t> file = [&] {
        auto read = EIF::EifConverter::makeEif(14);
        read->loadPng(dir / "coloured.png");
        return read->getRgbaData();
    }();
    for (int type : {4, 7, 14}) {
        SCOPED_TRACE(type);
        Theme::PictureMap pictures = mapOf(recordOf(type, 5, 4));
        const Theme::ReplaceNotes notes = Theme::ReplacePicture(pictures, 3, dir / "coloured.png");
        // The file's own pixels are judged, not the converted ones (which a gray picture always holds).
        EXPECT_EQ(notes.conversion, Theme::conversionNotes(type, file));
        // Only type 4 loses something here. An image of 5 x 4 has at most 20 colours, which fits
        // the 256 entries of a type-7 palette.
        EXPECT_EQ(notes.conversion.empty(), type != 4);
        EXPECT_EQ(notes.paletteReduction, "");  // alone in its group
        // The map is const: loadReplacementWithNotes returns the converted picture without storing
        // it, and must give the same pixels and notes as the replacement made in the map.
        const Theme::PictureMap untouched = mapOf(recordOf(type, 5, 4));
        const Theme::LoadedReplacement loaded = Theme::loadReplacementWithNotes(untouched, 3, dir / "coloured.png");
        EXPECT_EQ(loaded.notes.all(), notes.conversion);
        EXPECT_EQ(loaded.picture->getRgbaData(), pictures.at(3).replacement->getRgbaData());
    }
}

TEST(Replace, FailureLeavesTheRecordAsItWas)
{
    TempDir dir;
    saveImage(14, 6, 4, 2, dir / "wider.bmp");
    saveImage(14, 5, 3, 2, dir / "lower.bmp");
    // The file starts with the BMP signature but ends after five bytes, inside the 14-byte file
    // header.
    writeFile(dir / "broken.bmp", {'B', 'M', 1, 2, 3});
    const struct {
        const char *file;
        const char *message;  // empty: the codec's own text
    } cases[] = {
        {"wider.bmp", "Replaced picture size mismatch"},
        {"lower.bmp", "Replaced picture size mismatch"},
        {"broken.bmp", ""},
        {"missing.bmp", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Theme::PictureMap pictures = mapOf(recordOf(7, 5, 4));
        const Theme::PictureRecord &record = pictures.at(3);
        const EIF::EifImageBase *before = record.replacement.get();
        // A copy of the pixels is kept besides the address, since the same picture object could
        // have been altered in place.
        const std::vector<uint8_t> pixels = record.replacement->getRgbaData();
        try {
            Theme::ReplacePicture(pictures, 3, dir / c.file);
            // Reached only when the call did not throw. An exception that is no std::runtime_error
            // passes the handler and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error &e) {
            if (*c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        EXPECT_FALSE(record.replaced);
        EXPECT_EQ(record.replacement.get(), before);
        EXPECT_EQ(record.replacement->getRgbaData(), pixels);
    }
}

namespace {

// A type-7 picture of palette group 0x1234, held decoded as an untouched picture is: `rgba` of width x height.
Theme::PictureRecord groupMember(int index, uint16_t width, uint16_t height, const std::vector<uint8_t> &rgba)
{
    Theme::PictureRecord record;
    record.index = index;
    record.name = "gauge/frame_" + std::to_string(index) + ".eif";
    record.type = 7;
    record.width = width;
    record.height = height;
    record.paletteCrc = 0x1234;
    auto picture = EIF::EifConverter::makeEif(7);
    picture->setRgbaData(width, height, rgba);
    record.replacement = std::move(picture);
    return record;
}

// Collects the distinct colours as 0xRRGGBB and ignores alpha, so {255, 0, 0, 128} and {255, 0, 0,
// 255} both count as 0xFF0000. The i + 3 bound keeps an incomplete last pixel from being read.
std::set<uint32_t> coloursOf(const std::vector<uint8_t> &rgba)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return colours;
}

}  // namespace

// A picture of a palette group gets the room its group leaves: the colours of the group's untouched pictures stay,
// the file's colours go into the free entries, and the notes say how.
TEST(Replace, PaletteGroupMemberIsFittedIntoTheRoomItsGroupLeaves)
{
    TempDir dir;
    const std::vector<uint8_t> noisy = testsupport::noisyRgba(40, 30, 12345);
    const std::set<uint32_t> noisyColours = coloursOf(noisy);
    // The image has 40 x 30 = 1200 pixels. More than 1000 distinct colours cannot fit one palette
    // of 256, so a reduction is certain.
    ASSERT_GT(noisyColours.size(), 1000u);
    auto file = EIF::EifConverter::makeEif(14);
    file->setRgbaData(40, 30, noisy);
    file->savePng(dir / "noisy.png");
    const std::vector<uint8_t> few = rgbaPattern(40, 30, 3, 20);
    file->setRgbaData(40, 30, few);
    file->savePng(dir / "few.png");

    // Pictures 1 and 2 use 16 + 11 colours (rgbaPattern of other seeds); picture 3 is replaced.
    const auto group = [] {
        // Each scenario below needs a fresh group, because ReplacePicture changes the map it is
        // given.
        Theme::PictureMap pictures;
        pictures.emplace(1, groupMember(1, 8, 8, rgbaPattern(8, 8, 1, 16)));
        pictures.emplace(2, groupMember(2, 6, 6, rgbaPattern(6, 6, 2, 11)));
        pictures.emplace(3, groupMember(3, 40, 30, rgbaPattern(40, 30, 4, 16)));
        return pictures;
    };
    std::set<uint32_t> kept;
    {
        const Theme::PictureMap pictures = group();
        // Picture 3 is left out: it is the one being replaced, so its old colours need no room.
        // The set counts a colour that pictures 1 and 2 share once.
        for (int key : {1, 2})
            for (uint32_t colour : coloursOf(pictures.picture(key)->getRgbaData()))
                kept.insert(colour);
    }
    const size_t keptCount = kept.size();
    // Ensures that 256 - keptCount, an unsigned value, is above zero. If 27 colours are kept, for
    // instance, 229 entries are free.
    ASSERT_LT(keptCount, 256u);

    Theme::PictureMap pictures = group();
    const Theme::ReplaceNotes notes = Theme::ReplacePicture(pictures, 3, dir / "noisy.png");
    EXPECT_TRUE(notes.conversion.empty());
    EXPECT_EQ(notes.paletteReduction, "Picture 3 (gauge/frame_3.eif): " + std::to_string(noisyColours.size()) +
                                          " colours reduced to the " + std::to_string(256 - keptCount) +
                                          " free palette entries and the group's " + std::to_string(keptCount) +
                                          " colours");
    // What the picture now holds fits beside the kept colours in one palette.
    std::set<uint32_t> together = kept;
    // The picture may use the kept colours as well as the free entries, so the union is what must
    // stay within 256, not the sum of both counts.
    for (uint32_t colour : coloursOf(pictures.at(3).replacement->getRgbaData()))
        together.insert(colour);
    EXPECT_LE(together.size(), 256u);

    // A file whose colours fit is taken exactly, without a note.
    pictures = group();
    const Theme::ReplaceNotes fits = Theme::ReplacePicture(pictures, 3, dir / "few.png");
    EXPECT_TRUE(fits.all().empty());
    EXPECT_EQ(pictures.at(3).replacement->getRgbaData(), few);

    // Once every other picture of the group is replaced, nothing is kept: the picture gets a palette of its own,
    // and the save quantizes the group as a whole.
    pictures = group();
    // Setting the flags is enough: a member marked as replaced no longer reserves its colours,
    // although its pixels are the same as before.
    pictures.at(1).replaced = true;
    pictures.at(2).replaced = true;
    const Theme::ReplaceNotes alone = Theme::ReplacePicture(pictures, 3, dir / "noisy.png");
    // With the whole palette open to it, the picture gets the ordinary conversion note. The
    // group's note, which was set in the first scenario, stays empty.
    EXPECT_EQ(alone.conversion, std::vector<std::string>{"Reduced to 256 colours"});
    EXPECT_EQ(alone.paletteReduction, "");
}
