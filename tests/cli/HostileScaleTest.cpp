// Scale, run through the built binary: a canvas the PNG writer cannot take is refused before it is drawn, and the
// pictures decoded at the same time stay within a fixed budget of bytes however many threads decode them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HugePictures.h"
#include "ScreenLayout.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

namespace {

class HostileScale : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    // The sample theme with `objects` as its table.
    std::string themeWith(const std::string &name, const Theme::HeaderRecords &objects)
    {
        const auto out = scratch / name;
        rewriteImageSection(sampleTheme(), out, [&](ImageSection &section) { section.header = objects; });
        return out.string();
    }

    // The sample theme with eight all-zero pictures of 4096 x 4096 (each 16 MB of EIF data and 64 MB of RGBA
    // decoded), member names starting with `prefix`, in place of its own.
    std::string themeOfLargePictures(const std::string &name, const std::string &prefix)
    {
        const auto out = scratch / name;
        rewriteImageSection(sampleTheme(), out, [&](ImageSection &section) {
            section.imageSections.clear();
            for (int i = 0; i < 8; ++i)
                section.imageSections.push_back(
                    {ImageSection::ZIP, 4096, 4096, 4,
                     testsupport::zeroPictureArchive(prefix + std::to_string(i) + ".eif", 4, 4096, 4096)});
        });
        return out.string();
    }
};

// A few MB of address space and a second of CPU time: far too little to draw any of these canvases.
ToolLimits refusalLimits()
{
    ToolLimits limits;
    limits.addressSpace = underAddressSanitizer() ? 0 : 128ull << 20;
    limits.cpuSeconds = underAddressSanitizer() ? 10 : 2;
    return limits;
}

TEST_F(HostileScale, CanvasesThePngWriterCannotTakeAreRefusedBeforeTheyAreDrawn)
{
    const ImageSection::HeaderRecord full = {16384, 16384, 0, 0, 1, 0, 255, 9, 9, 9, 0, 0};
    const std::string extentTheme = themeWith("full.vbf", {full});
    const std::string smallTheme = themeWith("small.vbf", {{4, 4, 0, 0, 1, 0, 255, 9, 9, 9, 0, 0}});
    const auto out = scratch / "out.png";
    struct Case {
        const char *what;
        std::vector<std::string> args;
    };
    for (const Case &c : {
             Case{"the objects' extent", {"render-layout", extentTheme, out.string()}},
             Case{"a canvas given", {"render-layout", smallTheme, out.string(), "--width=16384", "--height=16384"}},
             Case{"a canvas given, with --json",
                  {"render-layout", smallTheme, out.string(), "--width", "16384", "--height", "16384", "--json"}},
         }) {
        const ToolResult result = runToolWithLimits(c.args, scratch, refusalLimits());
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_EQ(result.err, "clustertool: Picture of 16384x16384 pixels is too large to write as PNG\n") << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    }
    // A long side alone is no refusal.
    const ToolResult written =
        runTool({"render-layout", smallTheme, out.string(), "--width=16384", "--height=8"}, scratch);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(std::filesystem::exists(out));
}

// Eight threads decoding pictures of 80 MB each would hold 640 MB at once; within the decode budget (256 MB) verify
// holds three at a time and diff one pair, so both finish in an address space of 512 MB. Per-thread malloc arenas
// are turned off so that the limit counts the pictures, not the arenas' reserved address space.
TEST_F(HostileScale, PicturesDecodedAtOnceStayWithinTheBudgetWhateverTheThreads)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
    const std::string a = themeOfLargePictures("a.vbf", "a");
    const std::string b = themeOfLargePictures("b.vbf", "b");
    ToolLimits limits;
    limits.addressSpace = 512ull << 20;
    limits.environment = {"OMP_NUM_THREADS=8", "MALLOC_ARENA_MAX=1"};

    const ToolResult verify = runToolWithLimits({"verify", a}, scratch, limits);
    EXPECT_EQ(verify.exitCode, 0) << verify.err;

    const ToolResult diff = runToolWithLimits({"diff", a, b}, scratch, limits);
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    EXPECT_EQ(diff.err, "");
    EXPECT_NE(diff.out.find("8 pictures changed"), std::string::npos) << diff.out;
}

}  // namespace
