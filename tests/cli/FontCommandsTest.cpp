// fonts, export-fonts and replace-font, run through the built binary on sample themes (whose fonts are the system's
// DejaVu fonts) and on small fonts built by the tests.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstring>

#include "FontFacts.h"
#include "SampleTheme.h"
#include "TestFiles.h"
#include "TestFonts.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Index i is also the font's number in the sample theme: font 0 (DejaVu Sans Book) and font 1
// (DejaVu Serif Bold) are compared below with the files this returns for 0 and 1.
std::filesystem::path systemFont(size_t i)
{
    return std::filesystem::path(Theme::kSampleFontFolder) / Theme::sampleFontFiles().at(i);
}

class FontCommands : public ::testing::Test {
protected:
    // Evaluated while GoogleTest constructs the fixture for a test, when current_test_info()
    // already describes that test; outside a running test it is null. Naming the folder after the
    // test keeps the tests' files apart.
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    // The sample with a third font item that is no font.
    std::filesystem::path sampleWithJunkFont()
    {
        const std::filesystem::path file = scratch / "junk.vbf";
        rewriteImageSection(sampleTheme(), file, [](ImageSection &section) {
            // Appended at the end, so the two real fonts keep indices 0 and 1 and the junk becomes
            // font 2. Its four bytes are the size 4 in the listing and the whole content of the
            // exported 2.ttf.
            section.ttfSections.push_back({ImageSection::TTF, 0, 0, 0, {'t', 'e', 'x', 't'}});
        });
        return file;
    }

    // Writes a small font into the scratch folder and returns its path. Name IDs 1 and 2 are the
    // family and style of a font's name table, which diff joins to "Gauge Digits Bold".
    std::filesystem::path testFont(const std::string &name)
    {
        testsupport::TestFontOptions options;
        options.names = {testsupport::windowsName(1, "Gauge Digits"), testsupport::windowsName(2, "Bold")};
        return writeFile(scratch / name, testsupport::makeTestFont(options));
    }
};

}  // namespace

TEST_F(FontCommands, FontsListsNamesGlyphsAndWhetherEachParses)
{
    const std::filesystem::path theme = sampleWithJunkFont();
    // Glyph counts and file sizes are taken from the installed fonts, since they differ between
    // DejaVu releases; only the family and style names are fixed in the expected text.
    const Theme::FontFacts sans = Theme::readFontFacts(readFile(systemFont(0)));
    const Theme::FontFacts serifBold = Theme::readFontFacts(readFile(systemFont(1)));

    const ToolResult text = run({"fonts", theme.string()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.err, "");
    const std::string sizeSans = std::to_string(std::filesystem::file_size(systemFont(0)));
    const std::string sizeSerif = std::to_string(std::filesystem::file_size(systemFont(1)));
    // Fills a cell with spaces up to its column width, gap included. The text must not be longer
    // than the width: the subtraction is unsigned and would wrap to a huge count.
    auto pad = [](std::string text, size_t width) { return text + std::string(width - text.size(), ' '); };
    // The family column fits its longest name, "DejaVu Serif", plus two spaces. An item that
    // doesn't parse gets a dash for its glyphs and the reason in place of its names, and the
    // command still exits with 0.
    EXPECT_EQ(text.out, "index  size      parses  glyphs  family        style\n"
                        "0      " +
                            pad(sizeSans, 10) + "yes     " + pad(std::to_string(sans.glyphs), 8) +
                            "DejaVu Sans   Book\n"
                            "1      " +
                            pad(sizeSerif, 10) + "yes     " + pad(std::to_string(serifBold.glyphs), 8) +
                            "DejaVu Serif  Bold\n"
                            "2      4         no      -       (not a TrueType or OpenType font)\n");

    const ToolResult json = run({"fonts", theme.string(), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    rapidjson::Document doc;
    // These checks are fatal because the lines after them index into the document, which rapidjson
    // allows only on an array with enough elements.
    ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError()) << json.out;
    ASSERT_TRUE(doc.IsArray());
    ASSERT_EQ(doc.Size(), 3u);
    EXPECT_EQ(doc[1]["index"].GetInt(), 1);
    EXPECT_EQ(std::to_string(doc[1]["size"].GetUint64()), sizeSerif);
    EXPECT_TRUE(doc[1]["parses"].GetBool());
    EXPECT_STREQ(doc[1]["family"].GetString(), "DejaVu Serif");
    EXPECT_STREQ(doc[1]["style"].GetString(), "Bold");
    EXPECT_EQ(doc[1]["glyphs"].GetUint(), serifBold.glyphs);
    EXPECT_STREQ(doc[1]["outlines"].GetString(), "TrueType");
    EXPECT_TRUE(doc[1]["problem"].IsNull());
    EXPECT_FALSE(doc[2]["parses"].GetBool());
    EXPECT_TRUE(doc[2]["family"].IsNull());
    EXPECT_TRUE(doc[2]["glyphs"].IsNull());
    EXPECT_STREQ(doc[2]["problem"].GetString(), "not a TrueType or OpenType font");
}

TEST_F(FontCommands, ExportFontsWritesEachByteForByte)
{
    const std::filesystem::path theme = sampleWithJunkFont();
    // The test creates neither "out" nor "fonts", so the command has to make both levels itself.
    const std::filesystem::path folder = scratch / "out" / "fonts";
    const ToolResult result = run({"export-fonts", theme.string(), folder.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "fonts exported: 3\n");
    EXPECT_EQ(readFile(folder / "0.ttf"), readFile(systemFont(0)));
    EXPECT_EQ(readFile(folder / "1.ttf"), readFile(systemFont(1)));
    EXPECT_EQ(readFile(folder / "2.ttf"), testsupport::bytesFromText("text"));

    // A link in the folder is not written through; the other fonts are still written.
    const std::filesystem::path outside = testsupport::writeText(scratch / "outside.txt", "keep");
    // The file from the first export has to go first, because create_symlink fails on a name that
    // exists.
    std::filesystem::remove(folder / "1.ttf");
    std::filesystem::create_symlink(outside, folder / "1.ttf");
    const ToolResult linked = run({"export-fonts", theme.string(), folder.string()});
    EXPECT_EQ(linked.exitCode, 1);
    // The path appears twice because the file to write is itself the link. Fonts 0 and 2 replace
    // their earlier exports, which gives the count of 2 despite exit status 1.
    EXPECT_EQ(linked.err, "clustertool: Font 1: Can't write file " + (folder / "1.ttf").string() +
                              " through the symbolic link " + (folder / "1.ttf").string() + "\n");
    EXPECT_EQ(linked.out, "fonts exported: 2\n");
    EXPECT_EQ(testsupport::readText(outside), "keep");
}

TEST_F(FontCommands, ExportFontsNeverWritesOverTheTheme)
{
    const std::filesystem::path folder = scratch / "fonts";
    std::filesystem::create_directories(folder);
    // The theme takes the very name that font 0 would be exported to. As 0.ttf therefore exists
    // from the start, 1.ttf is the file that would betray a partial export.
    const std::filesystem::path theme = folder / "0.ttf";
    std::filesystem::copy_file(sampleTheme(), theme);
    const auto before = readFile(theme);
    expectFailures({{"the theme named like an export file",
                     {"export-fonts", theme.string(), folder.string()},
                     2,
                     "clustertool: OUT is the input file " + theme.string() + "\n",
                     folder / "1.ttf"}},
                   scratch);
    EXPECT_EQ(readFile(theme), before);
}

TEST_F(FontCommands, ReplaceFontPutsAFontInPlace)
{
    const std::filesystem::path font = testFont("digits.ttf");
    const std::filesystem::path out = scratch / "out.vbf";
    const ToolResult result = run({"replace-font", sampleTheme().string(), out.string(), "1", font.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const ImageSection section = imageSectionOf(out);
    ASSERT_EQ(section.ttfSections.size(), 2u);
    EXPECT_EQ(section.ttfSections[0].data, readFile(systemFont(0)));
    EXPECT_EQ(section.ttfSections[1].data, readFile(font));
    const auto headerBefore = imageSectionOf(sampleTheme()).header;
    // Equal sizes are asserted first, so that memcmp can't read past the end of the shorter
    // header.
    ASSERT_EQ(section.header.size(), headerBefore.size());
    EXPECT_EQ(std::memcmp(section.header.data(), headerBefore.data(), headerBefore.size() * sizeof headerBefore[0]), 0);

    const ToolResult diff = run({"diff", sampleTheme().string(), out.string()});
    // For diff, status 1 means that the themes differ, not that the command failed.
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_EQ(diff.out, "font 1: changed (DejaVu Serif Bold -> Gauge Digits Bold)\n"
                        "0 pictures changed, 0 objects changed, 1 font changed, header same\n");

    // In place, and from a CFF font.
    testsupport::TestFontOptions cff;
    // CFF is the other outline format of OpenType; this font goes into a slot that held a TrueType
    // one.
    cff.cff = true;
    const std::filesystem::path otf = writeFile(scratch / "digits.otf", testsupport::makeTestFont(cff));
    // OUT may name the input theme, as both are the same kind of file; naming the font file as OUT
    // is refused in the next test.
    const ToolResult again = run({"replace-font", out.string(), out.string(), "0", otf.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(imageSectionOf(out).ttfSections[0].data, readFile(otf));
    EXPECT_EQ(run({"verify", out.string()}).exitCode, 0);
}

TEST_F(FontCommands, ReplaceFontRefusesAndWritesNothing)
{
    const std::string theme = sampleTheme().string();
    const std::string font = testFont("digits.ttf").string();
    // The name ends in .ttf, so only the content can give it away as no font.
    const std::string text = testsupport::writeText(scratch / "notes.ttf", "not a font at all").string();
    const std::filesystem::path out = scratch / "out.vbf";
    // Unusable files and a font number past the end exit with 1, a malformed index or an OUT that
    // names the font with 2. The sample's fonts are 0 and 1, so 2 is the first index past them.
    // The last case names no output that must stay absent, since its OUT is the existing font.
    expectFailures(
        {
            {"a file that is no font",
             {"replace-font", theme, out.string(), "0", text},
             1,
             "clustertool: " + text + ": not a TrueType or OpenType font\n",
             out},
            {"a missing font",
             {"replace-font", theme, out.string(), "0", (scratch / "none.ttf").string()},
             1,
             "clustertool: " + (scratch / "none.ttf").string() + ": Can't read file: No such file or directory\n",
             out},
            {"an index past the fonts",
             {"replace-font", theme, out.string(), "2", font},
             1,
             "clustertool: Font 2 does not exist: the theme has 2 fonts\n",
             out},
            {"an index that is no number", {"replace-font", theme, out.string(), "one", font}, 2, "clustertool: ", out},
            {"OUT over the font",
             {"replace-font", theme, font, "0", font},
             2,
             "clustertool: OUT is the input file " + font + "\n"},
        },
        scratch);

    // Refused in place: the theme keeps its bytes.
    const std::filesystem::path copy = scratch / "copy.vbf";
    std::filesystem::copy_file(sampleTheme(), copy);
    const ToolResult refused = run({"replace-font", copy.string(), copy.string(), "0", text});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(readFile(copy), readFile(sampleTheme()));
}
