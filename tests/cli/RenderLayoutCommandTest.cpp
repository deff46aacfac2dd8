// render-layout, run through the built binary: the PNG it writes holds exactly the theme core's drawing, the JSON
// tells the canvas and each object's visibility, and every refusal leaves no file behind.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "LimitedChild.h"
#include "PngCodec.h"
#include "ScreenLayout.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

using testsupport::readFile;

namespace {

// Builds small object tables, puts them into copies of the sample theme and runs render-layout on
// them. What the command writes is decoded and compared with the drawing that Theme::renderLayout
// makes in the test process from the same table, so these tests check the command's handling of
// sizes, options and errors, not the drawing rules themselves. The JSON test and the refusals use
// the same table, with expected sizes and visibility worked out by hand from its coordinates.
ImageSection::HeaderRecord object(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t zIndex, uint8_t r,
                                  uint8_t g, uint8_t b)
{
    // The record puts the size before the position, the other way round from the parameters, which
    // is easy to mix up since all four are plain numbers.
    return {width, height, x, y, 1, zIndex, 255, r, g, b, 0, 0};
}

// Overlapping objects stacked against table order, one of zero width, one that lies outside a smaller canvas and one
// that the first covers entirely.
const Theme::HeaderRecords kObjects = {
    object(10, 5, 40, 30, 7, 200, 10, 10),  object(30, 20, 50, 25, 2, 10, 200, 10), object(0, 0, 0, 60, 9, 1, 2, 3),
    object(70, 40, 20, 24, 7, 10, 10, 200), object(20, 10, 5, 5, 1, 90, 90, 90),
};

// Gives each test its own scratch folder and a way to make themes with a chosen object table. The
// folder is named after the running test, so it is set up anew with every fixture object.
class RenderLayoutCommand : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    // The sample theme with `objects` as its table, written to `name` in the scratch folder; `breakPictures` makes
    // every picture archive undecodable.
    std::string themeWith(const std::string &name, const Theme::HeaderRecords &objects, bool breakPictures = false)
    {
        const auto out = scratch / name;
        // The changed theme goes to a new file and the sample stays untouched. The table is
        // replaced as a whole, not extended, so the expected extent depends on the given objects
        // alone.
        rewriteImageSection(sampleTheme(), out, [&](ImageSection &section) {
            section.header = objects;
            if (breakPictures)
                for (auto &item : section.imageSections)
                    item.data = {1, 2, 3};
        });
        return out.string();
    }
};

TEST_F(RenderLayoutCommand, WritesTheCoreDrawingPixelForPixel)
{
    // Each case carries the table and size to draw from, so the expected picture does not depend
    // on anything the tool reports.
    struct Case {
        const char *what;
        std::string theme;
        std::vector<std::string> options;
        Theme::HeaderRecords objects;
        Theme::LayoutSize size;
    };
    // The extent is the furthest right and bottom edge of any object. The fourth one sets both: 70
    // + 20 = 90 and 40 + 24 = 64. A side given as an option replaces only that side, so a height
    // of 100 alone leaves the width at 90. An empty table still gives a canvas of 1 x 1.
    const auto table = themeWith("broken.vbf", kObjects, true);  // pictures are never decoded
    const Theme::HeaderRecords sampleObjects = imageSectionOf(sampleTheme()).header;
    for (const auto &c : std::vector<Case>{
             {"the objects' extent", table, {}, kObjects, {90, 64}},
             {"a smaller canvas given", table, {"--width", "60", "--height=32"}, kObjects, {60, 32}},
             {"one side given", table, {"--height", "100"}, kObjects, {90, 100}},
             {"the sample's own table", sampleTheme().string(), {}, sampleObjects, Theme::layoutExtent(sampleObjects)},
             {"a theme without objects", themeWith("empty.vbf", {}), {}, {}, {1, 1}},
         }) {
        // All cases write to the same path, so from the second on an existing picture has to be
        // replaced.
        const auto png = scratch / "layout.png";
        std::vector<std::string> args = {"render-layout", c.theme, png.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << c.what;
        EXPECT_TRUE(result.err.empty()) << c.what;

        // Pixels are compared after decoding, as the bytes of a PNG also depend on how it was
        // compressed.
        const EIF::RgbaPicture written = EIF::PngCodec::read(png);
        const EIF::RgbaPicture expected = Theme::renderLayout(c.objects, c.size);
        EXPECT_EQ(written.width, c.size.width) << c.what;
        EXPECT_EQ(written.height, c.size.height) << c.what;
        EXPECT_TRUE(written.rgba == expected.rgba) << c.what;
    }
}

TEST_F(RenderLayoutCommand, JsonGivesTheCanvasAndEachObjectsVisibility)
{
    const auto png = scratch / "layout.png";
    struct Case {
        std::vector<std::string> options;
        uint64_t width, height;
        std::vector<bool> visible;
    };
    // The third object has no width and is invisible on either canvas. On the canvas of 70 x 40
    // the last column is 69 and the last row 39, so the fourth object at 70, 40 falls just
    // outside. The second reaches to column 79 and is cut off, but still counts as visible.
    for (const auto &c : std::vector<Case>{
             // The last object is visible although the first covers it.
             {{}, 90, 64, {true, true, false, true, true}},
             {{"--width", "70", "--height", "40"}, 70, 40, {true, true, false, false, true}},
         }) {
        std::vector<std::string> args = {"render-layout", themeWith("layout.vbf", kObjects), png.string(), "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError()) << result.out;
        EXPECT_EQ(doc["width"].GetUint64(), c.width);
        EXPECT_EQ(doc["height"].GetUint64(), c.height);
        const auto &objects = doc["objects"];
        ASSERT_EQ(objects.Size(), c.visible.size()) << result.out;
        for (rapidjson::SizeType row = 0; row < objects.Size(); ++row) {
            // Rows come in table order, not in stacking order, which lets the expected flags be
            // looked up by position.
            EXPECT_EQ(objects[row]["row"].GetUint(), row);
            EXPECT_EQ(objects[row]["visible"].GetBool(), c.visible[row]) << "row " << row;
        }
        EXPECT_EQ(EIF::PngCodec::read(png).width, c.width) << "the picture is written as well";
    }
}

TEST_F(RenderLayoutCommand, RefusalsWriteNoFile)
{
    // One pixel above the limit of 16384, with a harmless height, so the width alone causes the
    // refusal.
    const std::string huge = themeWith("huge.vbf", {object(0, 0, 16385, 10, 0, 1, 1, 1)});
    // Here the position does it: 20000 + 10 gives a height of 20010. Passing only a width does not
    // help, because the height is still taken from the objects.
    const std::string tall = themeWith("tall.vbf", {object(0, 20000, 10, 10, 0, 1, 1, 1)});
    const std::string theme = themeWith("layout.vbf", kObjects);
    const auto out = scratch / "out.png";
    const std::string tooLarge = " (objects reach beyond 16384 pixels); give --width and --height\n";
    // Opening a pipe for writing blocks until someone reads from it, and nobody does here. The
    // watchdog is therefore set up before the cases run.
    const auto pipe = testsupport::makePipe(scratch / "pipe.png");
    const testsupport::Watchdog watchdog(120);
    // Exit code 2 stands for a command line that cannot be accepted, 1 for a request that is well
    // formed but fails. The width shows the border: 4294967295 is the largest 32-bit value, is
    // read as a number and then fails the size limit with 1, while 4294967296 and 0 are turned
    // down as arguments with 2.
    expectFailures(
        {
            {"default canvas too wide",
             {"render-layout", huge, out.string()},
             1,
             "clustertool: Layout too large: 16385 x 10" + tooLarge,
             out},
            {"the default side that is not given",
             {"render-layout", tall, out.string(), "--width", "5"},
             1,
             "clustertool: Layout too large: 5 x 20010" + tooLarge,
             out},
            {"a given side above the limit",
             {"render-layout", theme, out.string(), "--height", "16385"},
             1,
             "clustertool: Layout too large: 90 x 16385" + tooLarge,
             out},
            {"a given side at the top of the field range",
             {"render-layout", theme, out.string(), "--width", "4294967295", "--json"},
             1,
             "clustertool: Layout too large: 4294967295 x 64" + tooLarge,
             out},
            {"zero width",
             {"render-layout", theme, out.string(), "--width", "0"},
             2,
             "clustertool: render-layout: --width expects a number from 1 to 4294967295",
             out},
            {"width beyond the field range",
             {"render-layout", theme, out.string(), "--width", "4294967296"},
             2,
             "clustertool: render-layout: --width expects a number from 1 to 4294967295",
             out},
            {"height not a number",
             {"render-layout", theme, out.string(), "--height", "tall"},
             2,
             "clustertool: render-layout: --height expects a number from 1 to 4294967295",
             out},
            {"missing OUT", {"render-layout", theme}, 2, "clustertool: ", out},
            {"missing theme",
             {"render-layout", (scratch / "none.vbf").string(), out.string()},
             1,
             "clustertool: Open VBF file error. '",
             out},
            // A picture file is never written into a pipe: opening one waits for its reader.
            {"a pipe as OUT",
             {"render-layout", theme, pipe.string()},
             1,
             "clustertool: Can't write file " + pipe.string() + ": not a regular file\n",
             out},
        },
        scratch);

    // The contents are kept from before the call, so that the last check can prove the theme was
    // not touched when it is named as both input and output.
    const auto before = readFile(theme);
    const ToolResult overInput = run({"render-layout", theme, theme});
    EXPECT_EQ(overInput.exitCode, 2);
    EXPECT_EQ(overInput.err, "clustertool: OUT is the input file " + theme + "\n");
    EXPECT_EQ(readFile(theme), before);
}

}  // namespace
