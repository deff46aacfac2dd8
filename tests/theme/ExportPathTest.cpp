/*
 * Checks how a picture's stored name becomes an export path, how the picture is written there, and
 * which picture owns a file that several names lead to. The path rules are tested alone first, on
 * plain strings. The later tests rest on them, once with real files in a temporary folder and once
 * with records that hold only an index and a name.
 */
#include "ExportPath.h"
#include "EifConverter.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace ThemeTest;

// Member names come from the file being edited: none of them may lead the export out of the chosen folder.
TEST(ExportPath, NamesStayInsideTheFolder)
{
    // A ".." is dropped and not resolved: "icons/../../x.eif" gives "icons/x.bmp", with "icons"
    // kept. Backslashes separate folders like slashes, and a drive prefix goes. Only the last
    // extension is replaced, and the leading dot of ".hidden" does not start one. When nothing
    // usable is left, the index makes the name.
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"needles/needle_03.eif", "needles/needle_03.bmp"},
        {"plain.eif", "plain.bmp"},
        {"noextension", "noextension.bmp"},
        {"a.b/c.d.eif", "a.b/c.d.bmp"},
        {"../../etc/passwd.eif", "etc/passwd.bmp"},
        {"/abs/olute.eif", "abs/olute.bmp"},
        {"icons/../../x.eif", "icons/x.bmp"},
        {"..\\..\\win\\x.eif", "win/x.bmp"},
        {"C:\\Windows\\x.eif", "Windows/x.bmp"},
        {"C:x.eif", "x.bmp"},
        {"./a//b/./c.eif", "a/b/c.bmp"},
        {".hidden", ".hidden.bmp"},
        {"", "picture_7.bmp"},
        {"..", "picture_7.bmp"},
        {"/", "picture_7.bmp"},
        {"../.././", "picture_7.bmp"},
        {"C:", "picture_7.bmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Theme::exportRelativePath(c.name, 7, ".bmp").generic_string(), c.expected);
    }
    EXPECT_EQ(Theme::exportRelativePath("a/b.eif", 0, ".png").generic_string(), "a/b.png");
}

TEST(ExportPath, ExportWritesIntoCreatedSubfolders)
{
    TempDir dir;
    Theme::PictureRecord record;
    record.index = 2;
    record.name = "../needles/needle_03.eif";
    auto picture = EIF::EifConverter::makeEif(14);
    picture->setRgbaData(3, 2, rgbaPattern(3, 2, 4));
    for (const char *extension : {".bmp", ".png"}) {
        SCOPED_TRACE(extension);
        // Nothing has created "out" or "needles" yet, so the export has to make both. The leading
        // ".." of the name must not lead beside "out".
        const std::filesystem::path written = Theme::exportPicture(record, *picture, dir.path() / "out", extension);
        EXPECT_EQ(written, dir.path() / "out" / "needles" / (std::string("needle_03") + extension));
        // Each file is loaded into a fresh picture of the same type, so equal pixels show that the
        // round trip loses nothing, alpha included.
        auto back = EIF::EifConverter::makeEif(14);
        if (std::string(extension) == ".png") {
            back->loadPng(written);
        } else {
            back->loadBmp(written);
        }
        EXPECT_EQ(back->getRgbaData(), picture->getRgbaData());
    }
    // A record with neither archive nor replacement has no picture to export.
    Theme::PictureMap pictures;
    pictures.emplace(2, std::move(record));
    EXPECT_EQ(testsupport::errorOf<std::runtime_error>([&] { pictures.picture(2); }), "Picture 2 is not decoded");
}

// Names that meet in one export file: the export leaves the last picture in it, so that picture owns it.
TEST(ExportPath, SharedExportFileBelongsToTheHighestIndex)
{
    // Pictures 0, 1 and 2 all come to "a/b", so 2 owns it, and 8 takes "c" from 3. The name of
    // picture 5 leaves nothing usable, so it falls back to "picture_5", which picture 6 bears as
    // its real name and therefore wins.
    Theme::PictureMap pictures;
    const std::pair<int, const char *> names[] = {
        {0, "a/b.eif"}, {1, "a/b.bin"}, {2, "a\\b.x"}, {3, "c.eif"}, {5, ".."}, {6, "picture_5.eif"}, {8, "c"},
    };
    for (const auto &[index, name] : names) {
        pictures[index].index = index;
        pictures[index].name = name;
    }
    for (const std::string extension : {".bmp", ".png"}) {
        SCOPED_TRACE(extension);
        const std::map<std::filesystem::path, int> expected = {
            {"a/b" + extension, 2}, {"c" + extension, 8}, {"picture_5" + extension, 6}};
        EXPECT_EQ(Theme::exportFileOwners(pictures, extension), expected);
    }
}
