// mod create, mod info and mod apply, run through the built binary on sample themes: a mod made from the sample and
// an edited copy, shown, applied to the sample (which gives the edited copy again) and to another version of the
// theme (other code in its other sections, a picture of another size), and the command lines it must refuse.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>

#include "EifConverter.h"
#include "PictureArchive.h"
#include "PngCodec.h"
#include "TestFiles.h"
#include "TestFonts.h"
#include "ThemeDiff.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

namespace {

using testsupport::readFile;

// The sample's first picture of `type`.
const Theme::PictureRecord &firstOfType(uint8_t type)
{
    // The first match in iteration order wins, so tests can ask for the same type again and again
    // and get the same picture instead of passing its record around.
    for (const auto &[index, record] : sampleThemePictures())
        if (record.type == type)
            return record;
    // A reference must refer to something, so a sample without the type ends the test with a
    // message rather than going on with no picture.
    throw std::runtime_error("sample has no picture of type " + std::to_string(type));
}

// SOURCE_DATE_EPOCH set while one lives, for the tool runs it starts.
class SourceDateEpoch {
public:
    // The last argument makes setenv replace a value the environment already holds, so a time set
    // outside the test run cannot leak in.
    explicit SourceDateEpoch(const char *value) { setenv("SOURCE_DATE_EPOCH", value, 1); }
    // The variable is removed rather than put back to a former value, so tool runs after the
    // object's life get no fixed time.
    ~SourceDateEpoch() { unsetenv("SOURCE_DATE_EPOCH"); }
    // A copy would unset the variable in its own destructor while the first object still counts on
    // it.
    SourceDateEpoch(const SourceDateEpoch &) = delete;
    SourceDateEpoch &operator=(const SourceDateEpoch &) = delete;
};

// Every test works in a folder named after it, so packages and themes of one test never meet those
// of another. The helpers build on each other: paintedPng feeds the replace run in moddedTheme,
// and the theme that comes out is what createMod compares with the stock.
class ModCommands : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string stock = sampleTheme().string();

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    std::string path(const std::string &name) const { return (scratch / name).string(); }

    // A PNG file of picture `record` of the sample with a box painted over its top left corner.
    std::string paintedPng(const Theme::PictureRecord &record, uint8_t red)
    {
        // Decoded pixels in rows from the top, four bytes each. Starting from the real picture
        // keeps its size and everything outside the box unchanged.
        std::vector<uint8_t> rgba = pixelsOf(sampleThemePictures(), record.index);
        // The division rounds down: a picture of 5 x 3 gets a box of 2 x 1, and one that is a
        // single pixel wide or high gets none and would not count as changed.
        for (uint32_t y = 0; y < record.height / 2u; ++y)
            for (uint32_t x = 0; x < record.width / 2u; ++x) {
                // With a width of 10, the pixel at x = 3, y = 2 starts at byte (2 * 10 + 3) * 4 =
                // 92. The cast makes the product size_t before it can overflow 32 bits.
                uint8_t *pixel = &rgba[(size_t(y) * record.width + x) * 4];
                // Full alpha makes the box differ even where the picture was transparent.
                pixel[0] = red, pixel[1] = 0, pixel[2] = 0, pixel[3] = 255;
            }
        // The index in the name keeps the two PNG files of one replace run apart.
        const auto file = scratch / ("painted_" + std::to_string(record.index) + ".png");
        EIF::PngCodec::write(file, record.width, record.height, rgba);
        return file.string();
    }

    // The sample with a picture in a palette group and a 32-bit picture painted, X of object 3 moved by 4 and font 1
    // replaced: what a modder's own tools would make.
    std::string moddedTheme()
    {
        const std::string modded = path("modded.vbf");
        // Arguments after the two themes come in pairs, a picture chosen as # and its index, then
        // the PNG to put there. One run replaces both pictures, so the file is written once before
        // the edits below.
        const ToolResult replaced =
            run({"replace", stock, modded, "#" + std::to_string(firstOfType(7).index), paintedPng(firstOfType(7), 250),
                 "#" + std::to_string(firstOfType(14).index), paintedPng(firstOfType(14), 200)});
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function that returns a string. The same holds in createMod.
        EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
        // Input and output are the same path, so these edits land on top of the replaced pictures.
        rewriteImageSection(modded, modded, [](ImageSection &section) {
            // Rows count from 0 here, while the tool's text counts objects from 1, so row 2 is
            // "object 3". at() throws if the sample has fewer rows.
            section.header.at(2).x += 4;
            section.ttfSections.at(1).data = testsupport::makeTestFont();
        });
        return modded;
    }

    std::string createMod(const std::string &modded)
    {
        const std::string mod = path("mod.zip");
        const ToolResult created = run({"mod", "create", stock, modded, mod, "--name", "Red needles", "--author",
                                        "Someone", "--description", "Paints the needles red"});
        // Nothing on standard error means that the themes differ in nothing a mod leaves out; a
        // differing header or other section would be reported there.
        EXPECT_EQ(created.exitCode, 0) << created.err;
        EXPECT_EQ(created.err, "");
        return mod;
    }
};

// One package is checked from four sides: the counts printed on creation, the text and the JSON of
// mod info, and the theme that comes from applying it. The expected "from" values are read from
// the stock, not written down, so they follow the sample.
TEST_F(ModCommands, CreateShowAndApplyToTheStockGiveTheModdedTheme)
{
    const std::string modded = moddedTheme();
    const std::string mod = path("mod.zip");
    const ToolResult created = run({"mod", "create", stock, modded, mod, "--name", "Red needles", "--author", "Someone",
                                    "--description", "Paints the needles red"});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, mod + ": 2 pictures, 1 object field, 1 font\n");
    EXPECT_EQ(created.err, "");

    const ToolResult info = run({"mod", "info", mod});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    VbfFile sample;
    sample.OpenFile(stock, [](const std::string &) {});
    // "0x", eight hex digits and the closing zero take 11 bytes, so 16 are enough.
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08X", sample.headerCrc32);
    const Theme::PictureRecord &group = firstOfType(7), &colour = firstOfType(14);
    // The last four characters of the member name give way to ".png": "dial.eif" would be listed
    // as pictures/dial.png. Names must have at least four characters for the subtraction to hold.
    const auto pictureLine = [](const Theme::PictureRecord &r) {
        return "  picture " + r.name + ": " + std::to_string(r.width) + " x " + std::to_string(r.height) + ", type " +
               std::to_string(r.type) + " (pictures/" + r.name.substr(0, r.name.size() - 4) + ".png)\n";
    };
    const ImageSection section = imageSectionOf(stock);
    // The creation time is not fixed in this test, so the text is compared up to the "Created:"
    // line and then again from "Made on:".
    EXPECT_EQ(info.out.substr(0, info.out.find("Created:")), "Name:         Red needles\n"
                                                             "Author:       Someone\n"
                                                             "Description:  Paints the needles red\n");
    // Pictures are listed by rising index, and which of the two types comes first depends on the
    // sample, hence the two comparisons.
    EXPECT_NE(info.out.find("Made on:      part number SAMPLE-11, CRC-32 " + std::string(crc) +
                            "\n"
                            "Format:       1\n"
                            "Changes:      2 pictures, 1 object field, 1 font\n" +
                            pictureLine(group.index < colour.index ? group : colour) +
                            pictureLine(group.index < colour.index ? colour : group) +
                            "  object 3 X: " + std::to_string(section.header[2].x) + " -> " +
                            std::to_string(section.header[2].x + 4) + "\n  font 1 (fonts/1.ttf)\n"),
              std::string::npos)
        << info.out;

    const ToolResult json = run({"mod", "info", mod, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    rapidjson::Document doc;
    doc.Parse(json.out.c_str());
    // Fatal, because looking up members in a document that failed to parse would trip RapidJSON's
    // own assertions instead of reporting the output.
    ASSERT_FALSE(doc.HasParseError()) << json.out;
    EXPECT_STREQ(doc["name"].GetString(), "Red needles");
    ASSERT_EQ(doc["pictures"].Size(), 2u);
    EXPECT_TRUE(doc["pictures"][0]["name"].GetString() == group.name ||
                doc["pictures"][0]["name"].GetString() == colour.name);
    // JSON gives the row counted from 0, where the text above says object 3.
    EXPECT_EQ(doc["objects"][0]["row"].GetInt(), 2);
    EXPECT_STREQ(doc["objects"][0]["field"].GetString(), "X");
    EXPECT_EQ(doc["objects"][0]["from"].GetUint(), section.header[2].x);
    EXPECT_EQ(doc["objects"][0]["to"].GetUint(), section.header[2].x + 4);
    EXPECT_EQ(doc["fonts"][0]["index"].GetInt(), 1);

    const std::string out = path("out.vbf");
    const ToolResult applied = run({"mod", "apply", mod, stock, out});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    // Two pictures, one object field and one font make the 4 changes.
    EXPECT_EQ(applied.out, "Applied 4 changes\n");
    EXPECT_EQ(applied.err, "");
    // The comparison is with the modded theme, not the stock; diff exits with 0 when it finds no
    // difference and with 1 otherwise.
    const ToolResult diff = run({"diff", modded, out});
    EXPECT_EQ(diff.exitCode, 0) << diff.out;
}

// SOURCE_DATE_EPOCH fixes the creation time and with it every byte of the package; what a mod leaves behind (the
// header, other sections) is said on standard error.
TEST_F(ModCommands, CreateIsReproducibleAndSaysWhatStaysBehind)
{
    const std::string modded = moddedTheme();
    rewriteVbf(modded, modded, [](VbfFile &vbf) {
        // Both part numbers have nine characters, so the header keeps its length and differs in a
        // single line. If the text were not found, replace would throw rather than leave the
        // header unchanged.
        vbf.asciiHeader.replace(vbf.asciiHeader.find("SAMPLE-11"), 9, "SAMPLE-12");
        std::vector<uint8_t> code = vbf.sections[2]->data;
        // Flipping one bit guarantees a difference whatever the byte was, and the section keeps
        // its size.
        code.back() ^= 1;
        vbf.ReplaceSectionRaw(2, code);
    });
    // 1714564800 seconds after 1970 is 2024-05-01T12:00:00Z, the time expected below. It must be
    // set before the first create, as both packages have to carry it.
    const SourceDateEpoch epoch("1714564800");
    const ToolResult first = run({"mod", "create", stock, modded, path("a.zip"), "--author", "Someone"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.err, "clustertool: The headers differ in 1 line; the header is firmware, not theme, and no part "
                         "of a mod\n"
                         "clustertool: 1 section other than the image section differs; such sections are firmware, "
                         "not theme, and no part of a mod\n");
    // Without --name the package's file name is used, so b.zip has to be given the name "a" or its
    // bytes would differ from those of a.zip.
    ASSERT_EQ(run({"mod", "create", stock, modded, path("b.zip"), "--name", "a", "--author", "Someone"}).exitCode, 0);
    EXPECT_EQ(readFile(path("a.zip")), readFile(path("b.zip")));
    const ToolResult info = run({"mod", "info", path("a.zip")});
    EXPECT_NE(info.out.find("Name:         a\n"), std::string::npos) << "the package's name by default";
    EXPECT_NE(info.out.find("Created:      2024-05-01T12:00:00Z\n"), std::string::npos) << info.out;
}

// Another version of the theme: the picture of another size conflicts. Without --skip-conflicts nothing is written;
// with it the rest is applied and the target's own code stays; --dry-run lists both and writes nothing.
TEST_F(ModCommands, ApplyToAnotherVersionRefusesOrSkipsTheConflicts)
{
    const std::string mod = createMod(moddedTheme());
    const Theme::PictureRecord &colour = firstOfType(14);
    const std::string target = path("other.vbf");
    rewriteVbf(sampleTheme(), target,
               [](VbfFile &vbf) { vbf.ReplaceSectionRaw(0, std::vector<uint8_t>(64 * 1024, 0xC0)); });
    rewriteImageSection(target, target, [&](ImageSection &section) {
        // Two pixels wider at the same height is enough for a conflict. Type, index and member
        // name stay as they were, which leaves the size as the reason.
        const uint32_t width = colour.width + 2u;
        auto picture = EIF::EifConverter::makeEif(14);
        picture->setRgbaData(width, colour.height, std::vector<uint8_t>(size_t(width) * colour.height * 4, 90));
        Theme::CompressAndReplaceEIF(section, colour.index, picture->getEifData(), colour.name);
    });
    // The same wording appears after three prefixes: "conflict: " in the refusal, "conflict " in
    // the dry run and "skipped: " when the rest is applied.
    const std::string conflict = "picture " + colour.name + ": " + std::to_string(colour.width) + " x " +
                                 std::to_string(colour.height) + " in the mod, " + std::to_string(colour.width + 2) +
                                 " x " + std::to_string(colour.height) + " in the target";
    const std::string out = path("out.vbf");

    ToolResult result = run({"mod", "apply", mod, target, out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "clustertool: conflict: " + conflict +
                              "\nclustertool: 1 conflict; nothing written (--skip-conflicts applies the rest)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));

    // The flag changes only the exit code of a dry run: both runs must list the same changes and
    // the same conflict.
    for (const bool skip : {false, true}) {
        std::vector<std::string> args = {"mod", "apply", mod, target, out, "--dry-run"};
        if (skip)
            args.push_back("--skip-conflicts");
        result = run(args);
        EXPECT_EQ(result.exitCode, skip ? 0 : 1);
        const std::string group = "apply picture " + firstOfType(7).name + "\n";
        EXPECT_NE(result.out.find(group), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("conflict " + conflict + "\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("apply font 1\n"), std::string::npos) << result.out;
        // Of the mod's 4 changes one picture conflicts, which leaves 3. Taking the text from the
        // last "Would" to the end also shows that nothing follows the summary.
        EXPECT_EQ(result.out.substr(result.out.rfind("Would")), "Would apply 3 changes; 1 conflict\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    result = run({"mod", "apply", mod, target, out, "--skip-conflicts"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "clustertool: skipped: " + conflict + "\n");
    EXPECT_EQ(result.out, "Applied 3 changes; skipped 1 conflict\n");
    EXPECT_EQ(sectionData(out, 0), sectionData(target, 0)) << "the target's own code stays";
    // The result is measured against the target, not the stock: the conflicting picture keeps the
    // target's pixels, the other one changes, and X moves by 4 from the target's value.
    const Theme::OpenedTheme applied = themeOf(out), before = themeOf(target);
    EXPECT_EQ(pixelsOf(applied.pictures, colour.index), pixelsOf(before.pictures, colour.index));
    EXPECT_NE(pixelsOf(applied.pictures, firstOfType(7).index), pixelsOf(before.pictures, firstOfType(7).index));
    EXPECT_EQ(applied.header.at(2).x, before.header.at(2).x + 4);
}

// A target that stores its sections LZSS-compressed: the mod matches its decompressed pictures, the save keeps the
// file compressed, and a mod made from the two compressed files carries the same changes.
TEST_F(ModCommands, ApplyToACompressedTargetKeepsItCompressed)
{
    const std::string modded = moddedTheme();
    const std::string mod = createMod(modded);
    const std::string target = path("lzss.vbf"), out = path("out.vbf");
    // The options must yield the sample's own content, compressed; otherwise pictures or values
    // would not match the mod and fewer than 4 changes would apply.
    ASSERT_EQ(run({"sample", target, "--pictures", "24", "--fonts", "2", "--seed", "11", "--lzss"}).exitCode, 0);

    const ToolResult applied = run({"mod", "apply", mod, target, out});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(applied.out, "Applied 4 changes\n");
    const Theme::OpenedTheme written = themeOf(out);
    EXPECT_NE(Theme::ImageSectionBytes(written.vbf).shared(), nullptr) << "section 1 is stored compressed";
    // Only the parts a mod can carry are compared; the stored form of the two files differs on
    // purpose.
    const Theme::ThemeDiff diff = Theme::compareThemes(themeOf(modded).vbf, written.vbf);
    EXPECT_TRUE(diff.pictures.same() && diff.objects.same() && diff.fonts.same());

    const ToolResult again = run({"mod", "create", target, out, path("again.zip")});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, path("again.zip") + ": 2 pictures, 1 object field, 1 font\n");
}

TEST_F(ModCommands, HelpDescribesTheFormat)
{
    const ToolResult help = run({"mod", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *part :
         {"mod.json", "\"formatVersion\": 1", "stockSha256", "pictures/<member>.png", "fonts/<index>.ttf", "\"from\"",
          "mod create STOCK.vbf MODDED.vbf MOD.zip", "mod info MOD.zip", "mod apply MOD.zip TARGET.vbf OUT.vbf"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    const ToolResult overview = run({"--help"});
    EXPECT_NE(overview.out.find("  mod apply MOD.zip TARGET.vbf OUT.vbf [--skip-conflicts] [--dry-run]\n"),
              std::string::npos);
    const ToolResult applyHelp = run({"mod", "apply", "--help"});
    // rfind with position 0 can match only at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(applyHelp.out.rfind("Usage: clustertool mod apply MOD.zip TARGET.vbf OUT.vbf", 0), 0u);
}

TEST_F(ModCommands, RefusedCommandLinesWriteNothing)
{
    const std::string mod = createMod(moddedTheme());
    const std::string added = path("added.vbf");
    // A second copy of the first picture at the end turns 24 pictures into 25 and leaves the
    // existing indices alone.
    rewriteImageSection(sampleTheme(), added,
                        [](ImageSection &section) { section.imageSections.push_back(section.imageSections.front()); });
    // The file exists but holds plain text, so the failure comes from its content and not from a
    // missing path.
    const std::string broken = testsupport::writeText(scratch / "broken.zip", "no zip").string();
    // Exit code 2 stands for a wrong command line, 1 for files that cannot be used. The package
    // written over the stock gets 2 although its modded theme also has a picture too many, so the
    // check of the paths must come before the themes are compared.
    expectFailures(
        {
            {"no mod command", {"mod"}, 2, "clustertool: no mod command given\nUsage: clustertool mod COMMAND"},
            {"an unknown mod command",
             {"mod", "make"},
             2,
             "clustertool: unknown command 'mod make' (see 'clustertool --help')\n"},
            {"a missing argument",
             {"mod", "info"},
             2,
             "clustertool: mod info: missing arguments\nUsage: clustertool mod info MOD.zip [--json]\n"},
            {"the package over the stock",
             {"mod", "create", stock, added, stock},
             2,
             "clustertool: OUT is the input file " + stock + "\n"},
            {"the result over the package",
             {"mod", "apply", mod, stock, mod},
             2,
             "clustertool: OUT is the input file " + mod + "\n"},
            {"a picture added",
             {"mod", "create", stock, added, path("new.zip")},
             1,
             "clustertool: The modded theme has 25 pictures, the stock theme 24: a mod cannot add or remove "
             "pictures\n",
             path("new.zip")},
            {"no package", {"mod", "info", broken}, 1, "clustertool: " + broken + ": not a zip archive\n"},
            {"no package to apply",
             {"mod", "apply", broken, stock, path("out.vbf")},
             1,
             "clustertool: " + broken + ": not a zip archive\n",
             path("out.vbf")},
        },
        scratch);
}

}  // namespace
