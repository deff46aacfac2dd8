#include "ConversionNotes.h"
#include "EifConverter.h"
#include "ThemeReplace.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace ThemeTest;

namespace {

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
            Theme::PictureRecord record = recordOf(type, 5, 4);
            Theme::ReplacePicture(record, dir / file);
            EXPECT_TRUE(record.replaced);
            EXPECT_EQ(record.replacement->getType(), type);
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
    const std::vector<uint8_t> file = [&] {
        auto read = EIF::EifConverter::makeEif(14);
        read->loadPng(dir / "coloured.png");
        return read->getRgbaData();
    }();
    for (int type : {4, 7, 14}) {
        SCOPED_TRACE(type);
        Theme::PictureRecord record = recordOf(type, 5, 4);
        const std::vector<std::string> notes = Theme::ReplacePicture(record, dir / "coloured.png");
        // The file's own pixels are judged, not the converted ones (which a gray picture always holds).
        EXPECT_EQ(notes, Theme::conversionNotes(type, file));
        EXPECT_EQ(notes.empty(), type != 4);
        const Theme::LoadedReplacement loaded =
            Theme::loadReplacementWithNotes(recordOf(type, 5, 4), dir / "coloured.png");
        EXPECT_EQ(loaded.notes, notes);
        EXPECT_EQ(loaded.picture->getRgbaData(), record.replacement->getRgbaData());
    }
}

TEST(Replace, FailureLeavesTheRecordAsItWas)
{
    TempDir dir;
    saveImage(14, 6, 4, 2, dir / "wider.bmp");
    saveImage(14, 5, 3, 2, dir / "lower.bmp");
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
        Theme::PictureRecord record = recordOf(7, 5, 4);
        const EIF::EifImageBase *before = record.replacement.get();
        const std::vector<uint8_t> pixels = record.replacement->getRgbaData();
        try {
            Theme::ReplacePicture(record, dir / c.file);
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
