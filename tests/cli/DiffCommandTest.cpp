// diff, run through the built binary: the sample theme against one edited copy per kind of difference, in text and
// in JSON, and the exit status of each outcome.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <functional>

#include "Crc16.h"
#include "EifConverter.h"
#include "PictureArchive.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

namespace {

using Json = rapidjson::Document;

class DiffCommand : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    static const Theme::PictureMap &samplePictures()
    {
        static const Theme::PictureMap pictures = picturesOf(sampleTheme());
        return pictures;
    }

    static const ImageSection &sampleSection()
    {
        static const ImageSection section = imageSectionOf(sampleTheme());
        return section;
    }

    // The first picture of `type` in the sample.
    static const Theme::PictureRecord &firstOfType(uint8_t type)
    {
        for (const auto &[index, record] : samplePictures())
            if (record.type == type)
                return record;
        throw std::runtime_error("sample has no picture of type " + std::to_string(type));
    }

    // Puts a picture of `type` made from `rgba` into image item `index` under `name`.
    static void putPicture(ImageSection &section, int index, const std::string &name, int type, uint32_t width,
                           uint32_t height, const std::vector<uint8_t> &rgba)
    {
        auto picture = EIF::EifConverter::makeEif(type);
        picture->setRgbaData(width, height, rgba);
        Theme::CompressAndReplaceEIF(section, index, picture->getEifData(), name);
    }

    // The diff document of the sample against itself, as a string to edit.
    static Json sameDocument()
    {
        const ImageSection &section = sampleSection();
        const std::string objects = std::to_string(section.header.size());
        const std::string pictures = std::to_string(section.imageSections.size());
        const std::string unknown = std::to_string(section.unknownInt);
        Json doc;
        doc.Parse((R"({"same": true, "header": {"same": true, "lines": []}, "sections": [],
            "objects": {"countA": )" +
                   objects + R"(, "countB": )" + objects + R"(, "changed": [], "added": [], "removed": []},
            "pictures": {"countA": )" +
                   pictures + R"(, "countB": )" + pictures +
                   R"(, "changed": [], "added": [], "removed": [], "reencoded": 0},
            "fonts": {"changed": [], "added": [], "removed": []},
            "unknownInt": {"same": true, "a": )" +
                   unknown + R"(, "b": )" + unknown + "}}")
                      .c_str());
        EXPECT_FALSE(doc.HasParseError());
        return doc;
    }
};

// One edited copy of the sample and what diff must say about it.
struct DiffCase {
    std::string what;
    std::function<void(const std::filesystem::path &out)> make;
    int exitCode;
    std::string text;                        // the whole text output
    std::vector<std::string> keys;           // the parts of the document that differ from sameDocument() ...
    std::vector<std::string> values;         // ... and what they hold instead (JSON)
};

std::function<void(const std::filesystem::path &)> editSection(const std::function<void(ImageSection &)> &edit)
{
    return [edit](const std::filesystem::path &out) { rewriteImageSection(sampleTheme(), out, edit); };
}

std::function<void(const std::filesystem::path &)> editVbf(const std::function<void(VbfFile &)> &edit)
{
    return [edit](const std::filesystem::path &out) { rewriteVbf(sampleTheme(), out, edit); };
}

std::string jsonString(const std::string &text) { return '"' + text + '"'; }

std::string hex16Text(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(value));
    return text;
}

TEST_F(DiffCommand, OneEditPerKindOfDifference)
{
    const ImageSection &section = sampleSection();
    const size_t rows = section.header.size();
    const ImageSection::HeaderRecord &row12 = section.header.at(11);
    const Theme::PictureRecord &colour = firstOfType(EIF::EIF_TYPE_SUPERCOLOR);
    const Theme::PictureRecord &palette = firstOfType(EIF::EIF_TYPE_MULTICOLOR);
    const std::string colourAt = std::to_string(colour.index);
    const std::string paletteAt = std::to_string(palette.index);
    const std::string colourSize = std::to_string(colour.width) + "x" + std::to_string(colour.height);
    std::vector<uint8_t> threePixels = colour.eif->getRgbaData();
    for (size_t pixel : {size_t(0), size_t(5), threePixels.size() / 4 - 1})
        threePixels[pixel * 4] ^= 0x80;
    const std::vector<uint8_t> first = sectionData(sampleTheme(), 0);
    std::vector<uint8_t> firstEdited = first;
    firstEdited[100] ^= 1;
    const std::string crcs = hex16Text(crc16Ccitt(first)) + " -> " + hex16Text(crc16Ccitt(firstEdited));

    const std::vector<DiffCase> cases = {
        {"a header line",
         editVbf([](VbfFile &vbf) {
             vbf.asciiHeader.replace(vbf.asciiHeader.find("seed 11"), 7, "seed 12");
         }),
         1,
         "header: line 4 changed\n0 pictures changed, 0 objects changed, header changed\n",
         {"header"},
         {R"({"same": false, "lines": [{"line": 4, "a": "    // Sample cluster theme, seed 11",
              "b": "    // Sample cluster theme, seed 12"}]})"}},
        {"a section's data",
         editVbf([&](VbfFile &vbf) { vbf.ReplaceSectionRaw(0, firstEdited); }),
         1,
         "section 0x00080000: changed (CRC-16 " + crcs + ")\n0 pictures changed, 0 objects changed, 1 section changed, "
                                                       "header same\n",
         {"sections"},
         {R"([{"address": 524288, "status": "changed", "lengthA": 49152, "lengthB": 49152}])"}},
        {"a section's length",
         editVbf([](VbfFile &vbf) {
             std::vector<uint8_t> data;
             vbf.GetSectionRaw(2, data);
             data.push_back(0);
             vbf.ReplaceSectionRaw(2, data);
         }),
         1,
         "section 0x03F00000: changed (length 2048 -> 2049)\n"
         "0 pictures changed, 0 objects changed, 1 section changed, header same\n",
         {"sections"},
         {R"([{"address": 66060288, "status": "changed", "lengthA": 2048, "lengthB": 2049}])"}},
        {"an object field",
         editSection([](ImageSection &s) { s.header.at(11).x += 4; }),
         1,
         "object 12: X " + std::to_string(row12.x) + " -> " + std::to_string(row12.x + 4) +
             "\n0 pictures changed, 1 object changed, header same\n",
         {"objects"},
         {R"({"countA": )" + std::to_string(rows) + R"(, "countB": )" + std::to_string(rows) +
          R"(, "changed": [{"row": 11, "field": "X", "a": )" + std::to_string(row12.x) + R"(, "b": )" +
          std::to_string(row12.x + 4) + R"(}], "added": [], "removed": []})"}},
        {"a row added",
         editSection([](ImageSection &s) { s.header.push_back({}); }),
         1,
         "object " + std::to_string(rows + 1) + ": added\n0 pictures changed, 0 objects changed, 1 object added, "
                                                  "header same\n",
         {"objects"},
         {R"({"countA": )" + std::to_string(rows) + R"(, "countB": )" + std::to_string(rows + 1) +
          R"(, "changed": [], "added": [)" + std::to_string(rows) + R"(], "removed": []})"}},
        {"a row removed",
         editSection([](ImageSection &s) { s.header.pop_back(); }),
         1,
         "object " + std::to_string(rows) + ": removed\n0 pictures changed, 0 objects changed, 1 object removed, "
                                              "header same\n",
         {"objects"},
         {R"({"countA": )" + std::to_string(rows) + R"(, "countB": )" + std::to_string(rows - 1) +
          R"(, "changed": [], "added": [], "removed": [)" + std::to_string(rows - 1) + "]}"}},
        {"a picture's pixels",
         editSection([&](ImageSection &s) {
             putPicture(s, colour.index, colour.name, 14, colour.width, colour.height, threePixels);
         }),
         1,
         "picture " + colourAt + " " + colour.name + ": pixels (3 of " +
             std::to_string(colour.width * colour.height) + " differ)\n1 picture changed, 0 objects changed, header "
                                                            "same\n",
         {"pictures"},
         {R"({"countA": 24, "countB": 24, "changed": [{"index": )" + colourAt + R"(, "nameA": )" +
          jsonString(colour.name) + R"(, "nameB": )" + jsonString(colour.name) +
          R"(, "changes": ["pixels"], "pixelsDiffering": 3}], "added": [], "removed": [], "reencoded": 0})"}},
        {"a picture's size",
         editSection([&](ImageSection &s) { putPicture(s, colour.index, colour.name, 14, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}); }),
         1,
         "picture " + colourAt + " " + colour.name + ": size " + colourSize + " -> 2x1\npicture " + colourAt + " " +
             colour.name + ": pixels (sizes differ)\n1 picture changed, 0 objects changed, header same\n",
         {"pictures"},
         {R"({"countA": 24, "countB": 24, "changed": [{"index": )" + colourAt + R"(, "nameA": )" +
          jsonString(colour.name) + R"(, "nameB": )" + jsonString(colour.name) +
          R"(, "changes": ["size", "pixels"], "pixelsDiffering": null}], "added": [], "removed": [], "reencoded": 0})"}},
        {"a picture's type",
         editSection([&](ImageSection &s) {
             putPicture(s, palette.index, palette.name, 14, palette.width, palette.height, palette.eif->getRgbaData());
         }),
         1,
         "picture " + paletteAt + " " + palette.name + ": type 7 -> 14\n1 picture changed, 0 objects changed, header "
                                                        "same\n",
         {"pictures"},
         {R"({"countA": 24, "countB": 24, "changed": [{"index": )" + paletteAt + R"(, "nameA": )" +
          jsonString(palette.name) + R"(, "nameB": )" + jsonString(palette.name) +
          R"(, "changes": ["type"], "pixelsDiffering": null}], "added": [], "removed": [], "reencoded": 0})"}},
        {"a picture's name",
         editSection([&](ImageSection &s) {
             Theme::CompressAndReplaceEIF(s, colour.index, Theme::unzipEIF(s.imageSections.at(size_t(colour.index)).data),
                                          "renamed/picture.eif");
         }),
         1,
         "picture " + colourAt + ": name " + colour.name + " -> renamed/picture.eif\n1 picture changed, 0 objects "
                                                           "changed, header same\n",
         {"pictures"},
         {R"({"countA": 24, "countB": 24, "changed": [{"index": )" + colourAt + R"(, "nameA": )" +
          jsonString(colour.name) +
          R"(, "nameB": "renamed/picture.eif", "changes": ["name"], "pixelsDiffering": null}], "added": [],
              "removed": [], "reencoded": 0})"}},
        {"a re-encoded picture",
         editSection([&](ImageSection &s) {
             Theme::CompressAndReplaceEIF(s, colour.index, Theme::unzipEIF(s.imageSections.at(size_t(colour.index)).data),
                                          colour.name);
         }),
         0,
         "0 pictures changed, 1 re-encoded, 0 objects changed, header same\n",
         {"pictures"},
         {R"({"countA": 24, "countB": 24, "changed": [], "added": [], "removed": [], "reencoded": 1})"}},
        {"a picture removed",
         editSection([](ImageSection &s) { s.imageSections.pop_back(); }),
         1,
         "picture 23 " + samplePictures().at(23).name + ": removed\n0 pictures changed, 1 picture removed, 0 objects "
                                                        "changed, header same\n",
         {"pictures"},
         {R"({"countA": 24, "countB": 23, "changed": [], "added": [], "removed": [23], "reencoded": 0})"}},
        {"a font",
         editSection([](ImageSection &s) { s.ttfSections.at(1).data.at(0) ^= 1; }),
         1,
         "font 1: changed\n0 pictures changed, 0 objects changed, 1 font changed, header same\n",
         {"fonts"},
         {R"({"changed": [1], "added": [], "removed": []})"}},
        {"unknownInt",
         editSection([](ImageSection &s) { s.unknownInt += 1; }),
         1,
         "image section: unknownInt " + std::to_string(section.unknownInt) + " -> " +
             std::to_string(section.unknownInt + 1) + "\n0 pictures changed, 0 objects changed, unknownInt changed, "
                                                      "header same\n",
         {"unknownInt"},
         {R"({"same": false, "a": )" + std::to_string(section.unknownInt) + R"(, "b": )" +
          std::to_string(section.unknownInt + 1) + "}"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const DiffCase &c = cases[i];
        SCOPED_TRACE(c.what);
        const auto b = scratch / ("b" + std::to_string(i) + ".vbf");
        c.make(b);
        const ToolResult text = run({"diff", sampleTheme().string(), b.string()});
        EXPECT_EQ(text.exitCode, c.exitCode) << text.err;
        EXPECT_EQ(text.out, c.text);
        EXPECT_EQ(text.err, "");

        const ToolResult json = run({"diff", sampleTheme().string(), b.string(), "--json"});
        EXPECT_EQ(json.exitCode, c.exitCode) << json.err;
        Json got;
        ASSERT_FALSE(got.Parse(json.out.c_str()).HasParseError()) << json.out;
        Json expected = sameDocument();
        expected["same"].SetBool(c.exitCode == 0);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            Json part(&expected.GetAllocator());
            ASSERT_FALSE(part.Parse(c.values[k].c_str()).HasParseError()) << c.values[k];
            expected[c.keys[k].c_str()].CopyFrom(part, expected.GetAllocator());
        }
        EXPECT_TRUE(got == expected) << json.out;
    }
}

TEST_F(DiffCommand, SameThemeExitsZeroWithTheSameDocument)
{
    const ToolResult text = run({"diff", sampleTheme().string(), sampleTheme().string()});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "0 pictures changed, 0 objects changed, header same\n");

    const ToolResult json = run({"diff", "--json", sampleTheme().string(), sampleTheme().string()});
    EXPECT_EQ(json.exitCode, 0);
    Json got;
    ASSERT_FALSE(got.Parse(json.out.c_str()).HasParseError());
    EXPECT_TRUE(got == sameDocument()) << json.out;
}

TEST_F(DiffCommand, TroubleExitsWithTwoAndNamesTheFile)
{
    const std::string theme = sampleTheme().string();
    const std::string missing = (scratch / "missing.vbf").string();
    const auto withoutImageSection = scratch / "single.vbf";
    rewriteVbf(sampleTheme(), withoutImageSection, [](VbfFile &vbf) {
        vbf.sections.resize(1);
        vbf.contentLength = vbf.sections[0]->length + 10;
    });
    const auto brokenPicture = scratch / "broken.vbf";
    rewriteImageSection(sampleTheme(), brokenPicture, [](ImageSection &s) {
        std::vector<uint8_t> archive;
        Theme::compressVector(testsupport::bytesFromText("no EIF"), "broken.eif", archive);
        s.imageSections.at(3).data = archive;
    });
    expectFailures(
        {
            {"a missing file", {"diff", theme, missing}, 2, "clustertool: " + missing + ": Open VBF file error. '"},
            {"both missing: the first is named", {"diff", missing, missing + "2"}, 2,
             "clustertool: " + missing + ": Open VBF file error. '" + missing + "' "},
            {"no image section",
             {"diff", withoutImageSection.string(), theme},
             2,
             "clustertool: " + withoutImageSection.string() + ": Can't get image section\n"},
            {"a picture that does not decode",
             {"diff", theme, brokenPicture.string(), "--json"},
             2,
             "clustertool: " + brokenPicture.string() + ": Picture 3 (broken.eif): "},
            {"one file only", {"diff", theme}, 2, "clustertool: diff: "},
            {"an unknown option", {"diff", theme, theme, "--png"}, 2, "clustertool: diff: "},
        },
        scratch);
}

TEST_F(DiffCommand, OutputThatCannotBeWrittenIsTrouble)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const auto b = scratch / "b.vbf";
    rewriteImageSection(sampleTheme(), b, [](ImageSection &s) { s.unknownInt += 1; });
    for (const std::string &second : {sampleTheme().string(), b.string()}) {
        const ToolResult result = runToolWithOutput({"diff", sampleTheme().string(), second}, scratch, "/dev/full");
        EXPECT_EQ(result.exitCode, 2) << second;
        EXPECT_EQ(result.err, "clustertool: can't write to standard output\n");
    }
}

}  // namespace
