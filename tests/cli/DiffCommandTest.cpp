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
using Theme::PictureRecord;

// Each edit case writes a changed copy of the sample into a scratch folder, runs the tool on the
// pair twice and compares exit status, text and JSON with literal expectations. The expected JSON
// is built by patching: sameDocument() gives the document of an unchanged theme, and a case
// replaces one top-level part of it plus the "same" flag, so a change that leaks into another part
// fails the comparison. The small string builders below assemble those parts from facts of the
// sample. The remaining tests cover descriptor problems, exit status 2 for trouble, and output
// that can't be written.
const ImageSection &sampleSection()
{
    // Parsed on the first call and kept for the rest of the process, so references and row counts
    // taken from it stay valid across tests. Edits go to copies on disk and leave this one alone.
    static const ImageSection section = imageSectionOf(sampleTheme());
    return section;
}

// The first picture of `type` in the sample.
const PictureRecord &firstOfType(uint8_t type)
{
    // The result refers to an element of what sampleThemePictures() returns, and "first" means
    // first in its iteration order.
    for (const auto &[index, record] : sampleThemePictures())
        if (record.type == type)
            return record;
    throw std::runtime_error("sample has no picture of type " + std::to_string(type));
}

// Puts a picture of `type` made from `rgba` into image item `index` under `name`.
void putPicture(ImageSection &section, int index, const std::string &name, int type, uint32_t width, uint32_t height,
                const std::vector<uint8_t> &rgba)
{
    // The pixels are encoded from scratch, so `type` may differ from the type of the picture being
    // replaced. `rgba` holds four bytes per pixel: a 2 x 1 picture takes 8.
    auto picture = EIF::EifConverter::makeEif(type);
    picture->setRgbaData(width, height, rgba);
    Theme::CompressAndReplaceEIF(section, index, picture->getEifData(), name);
}

// Zips the EIF stream of image item `index` anew under `name`.
void rezip(ImageSection &section, int index, const std::string &name)
{
    // The unzipped stream goes back in unchanged, so a different name is the one change diff may
    // report. With the old name, the case expects exit status 0 and a count of one re-encoded
    // picture.
    Theme::CompressAndReplaceEIF(section, index, Theme::unzipEIF(section.imageSections.at(size_t(index)).data), name);
}

std::string number(uint64_t value) { return std::to_string(value); }

// Nothing is escaped, so a text with a quote or a backslash in it would give broken JSON.
std::string quoted(const std::string &text) { return '"' + text + '"'; }

std::string hex16Text(uint16_t value)
{
    // "0x", four digits and the terminating zero take 7 bytes. Small values are padded: 171
    // becomes 0x00AB.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(value));
    return text;
}

// The document of the sample against itself.
Json sameDocument()
{
    // Counts and unknownInt come from the parsed sample, so they follow it if it changes. Both
    // sides get the same numbers because the sample is compared with itself.
    const ImageSection &section = sampleSection();
    const std::string objects = number(section.header.size());
    const std::string pictures = number(section.imageSections.size());
    const std::string unknown = number(section.unknownInt);
    Json doc;
    doc.Parse((R"({"same": true, "header": {"same": true, "lines": []}, "sections": [], "objects": {"countA": )" +
               objects + R"(, "countB": )" + objects + R"(, "changed": [], "added": [], "removed": []},
               "pictures": {"countA": )" +
               pictures + R"(, "countB": )" + pictures +
               R"(, "changed": [], "added": [], "removed": [], "reencoded": 0, "descriptorProblems": []},
               "fonts": {"changed": [], "added": [], "removed": [], "details": []},
               "unknownInt": {"same": true, "a": )" +
               unknown + R"(, "b": )" + unknown + "}}")
                  .c_str());
    // A fatal ASSERT needs a function that returns void, so a typing error in the literal is
    // reported here without stopping the caller.
    EXPECT_FALSE(doc.HasParseError());
    return doc;
}

// The "objects" part for a second table of `countB` rows.
std::string objectsPart(size_t countB, const std::string &changed, const std::string &added, const std::string &removed)
{
    // The three lists arrive as JSON text without their brackets, so an empty string gives an
    // empty array. Rows count from 0 here, while the text output counts objects from 1: the edit
    // of row 11 is printed as object 12.
    return R"({"countA": )" + number(sampleSection().header.size()) + R"(, "countB": )" + number(countB) +
           R"(, "changed": [)" + changed + R"(], "added": [)" + added + R"(], "removed": [)" + removed + "]}";
}

// The "pictures" part for a second list of `countB` pictures.
std::string picturesPart(size_t countB, const std::string &changed, const std::string &removed, int reencoded,
                         const std::string &problems = "")
{
    // Side A is the untouched sample with its 24 pictures. "added" is fixed as empty because no
    // case here adds a picture.
    return R"({"countA": 24, "countB": )" + number(countB) + R"(, "changed": [)" + changed +
           R"(], "added": [], "removed": [)" + removed + R"(], "reencoded": )" + number(uint64_t(reencoded)) +
           R"(, "descriptorProblems": [)" + problems + "]}";
}

// One entry of "changed" in the "pictures" part; the descriptors as JSON objects when they changed.
std::string changedPicture(const PictureRecord &record, const std::string &nameB, const std::string &changes,
                           const std::string &differing, const std::string &descriptorA = "null",
                           const std::string &descriptorB = "null")
{
    // `changes` is a list of quoted words in the order diff must give them, and `differing` is a
    // number or the word null. Null stands both for pixels that did not change and for sizes that
    // can't be compared.
    return R"({"index": )" + number(uint64_t(record.index)) + R"(, "nameA": )" + quoted(record.name) +
           R"(, "nameB": )" + quoted(nameB) + R"(, "changes": [)" + changes + R"(], "pixelsDiffering": )" + differing +
           R"(, "descriptorA": )" + descriptorA + R"(, "descriptorB": )" + descriptorB + "}";
}

std::string descriptorJson(uint32_t width, uint32_t height, unsigned type)
{
    return R"({"width": )" + number(width) + R"(, "height": )" + number(height) + R"(, "type": )" + number(type) + "}";
}

// The sample with the descriptor of picture `record` saying 9999 x 1 type 4, its archive unchanged.
std::function<void(ImageSection &)> lyingDescriptor(const PictureRecord &record)
{
    // The index is copied into the lambda, which therefore doesn't depend on `record` staying
    // alive. Only the descriptor fields are touched, so they contradict the archive beside them.
    return [index = size_t(record.index)](ImageSection &s) {
        s.imageSections.at(index).width = 9999;
        s.imageSections.at(index).height = 1;
        s.imageSections.at(index).type = 4;
    };
}

// A text line about `record`.
std::string pictureLine(const PictureRecord &record, const std::string &what)
{
    // The newline is part of the result, so several lines about one picture can simply be joined,
    // as the size case does.
    return "picture " + number(uint64_t(record.index)) + ' ' + record.name + ": " + what + '\n';
}

// One edited copy of the sample and what diff must say about it.
struct DiffCase {
    // Shown with each failure of the case, since the cases share the same checking code.
    std::string what;
    // Writes the edited copy to the path it is given; check() calls it before either run of the
    // tool.
    std::function<void(const std::filesystem::path &out)> make;
    // Also decides the "same" flag of the expected document: 0 means true, anything else false.
    int exitCode;
    // Each line brings its own newline; empty when diff prints just the summary.
    std::string lines;    // the text output's lines before ...
    // Without a newline, which check() appends.
    std::string summary;  // ... its summary line
    // Has to name a member that sameDocument() already holds, because RapidJSON's operator[]
    // doesn't create missing ones.
    std::string key;      // the part of the document that differs from sameDocument() ...
    // Replaces the whole part rather than being merged into it, so unchanged fields such as the
    // counts must be written out too.
    std::string value;    // ... and what it holds instead (JSON)
};

std::function<void(const std::filesystem::path &)> editSection(const std::function<void(ImageSection &)> &edit)
{
    // `edit` is captured by value because the returned function outlives the parameter. Whatever
    // `edit` itself captured by reference must still live when the case runs; in the table below
    // those are locals of the test.
    return [edit](const std::filesystem::path &out) { rewriteImageSection(sampleTheme(), out, edit); };
}

std::function<void(const std::filesystem::path &)> editVbf(const std::function<void(VbfFile &)> &edit)
{
    // Works one level lower than editSection(): the edit sees the header text and the raw bytes of
    // the sections instead of a parsed image section.
    return [edit](const std::filesystem::path &out) { rewriteVbf(sampleTheme(), out, edit); };
}

class DiffCommand : public ::testing::Test {
protected:
    // Named after the running test, so the tests of this fixture don't write into each other's
    // files.
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    // Runs diff of the sample against the case's copy, in text and in JSON, and checks both.
    void check(const DiffCase &c, const std::filesystem::path &b)
    {
        // Adds the case's name to failures raised in this scope; without it a failing line here
        // would not tell which case it belongs to.
        SCOPED_TRACE(c.what);
        c.make(b);
        const ToolResult text = run({"diff", sampleTheme().string(), b.string()});
        EXPECT_EQ(text.exitCode, c.exitCode) << text.err;
        // The whole output is compared, so an extra line about something the case did not edit is
        // a failure as well.
        EXPECT_EQ(text.out, c.lines + c.summary + '\n');
        EXPECT_EQ(text.err, "");

        const ToolResult json = run({"diff", sampleTheme().string(), b.string(), "--json"});
        EXPECT_EQ(json.exitCode, c.exitCode) << json.err;
        Json got;
        // A fatal failure leaves check() but not the test, so the loop goes on with the next case.
        ASSERT_FALSE(got.Parse(json.out.c_str()).HasParseError()) << json.out;
        Json expected = sameDocument();
        expected["same"].SetBool(c.exitCode == 0);
        // Parsed with the allocator of `expected`, so the new values live in the same memory pool
        // as the document that receives them.
        Json part(&expected.GetAllocator());
        ASSERT_FALSE(part.Parse(c.value.c_str()).HasParseError()) << c.value;
        expected[c.key.c_str()].CopyFrom(part, expected.GetAllocator());
        // RapidJSON compares objects without regard to member order but arrays in order, so "size"
        // before "pixels" matters and the order of the keys doesn't.
        EXPECT_TRUE(got == expected) << json.out;
    }
};

TEST_F(DiffCommand, OneEditPerKindOfDifference)
{
    const ImageSection &section = sampleSection();
    const size_t rows = section.header.size();
    // The twelfth object is row 11. Its value is read from the sample because the expected text
    // needs both the old number and the number 4 higher.
    const uint32_t x12 = section.header.at(11).x;
    const PictureRecord &colour = firstOfType(EIF::EIF_TYPE_SUPERCOLOR);
    const PictureRecord &palette = firstOfType(EIF::EIF_TYPE_MULTICOLOR);
    // Indexes start at 0, so 23 is the last of the 24 pictures and the one that pop_back() removes
    // below.
    const PictureRecord &last = sampleThemePictures().at(23);
    std::vector<uint8_t> threePixels = pixelsOf(sampleThemePictures(), colour.index);
    // The first, the sixth and the last pixel, to cover both ends of the picture. Flipping the top
    // bit of one byte changes a pixel whatever its value was, which gives exactly the 3 differing
    // pixels expected below.
    for (size_t pixel : {size_t(0), size_t(5), threePixels.size() / 4 - 1})
        threePixels[pixel * 4] ^= 0x80;
    const std::vector<uint8_t> first = sectionData(sampleTheme(), 0);
    std::vector<uint8_t> firstEdited = first;
    // One flipped bit keeps the length at 49152, so diff has to describe the change by CRC-16. A
    // CRC detects any single-bit change, so the two values in the line differ.
    firstEdited[100] ^= 1;
    const std::string crcs = hex16Text(crc16Ccitt(first)) + " -> " + hex16Text(crc16Ccitt(firstEdited));
    const std::string unknown = number(section.unknownInt);
    const std::string unknownB = number(section.unknownInt + 1);
    // Shared by the cases that change one picture and nothing else that is counted.
    const std::string onePicture = "1 picture changed, 0 objects changed, header same";

    // One row per case, in the field order of DiffCase. JSON gives addresses in decimal where the
    // text uses hex: 524288 is 0x00080000 and 66060288 is 0x03F00000.
    const DiffCase cases[] = {
        {"a header line",
         editVbf([](VbfFile &vbf) { vbf.asciiHeader.replace(vbf.asciiHeader.find("seed 11"), 7, "seed 12"); }), 1,
         "header: line 4 changed\n", "0 pictures changed, 0 objects changed, header changed", "header",
         R"({"same": false, "lines": [{"line": 4, "a": "    // Sample cluster theme, seed 11",
                                       "b": "    // Sample cluster theme, seed 12"}]})"},
        {"a section's data", editVbf([&](VbfFile &vbf) { vbf.ReplaceSectionRaw(0, firstEdited); }), 1,
         "section 0x00080000: changed (CRC-16 " + crcs + ")\n",
         "0 pictures changed, 0 objects changed, 1 section changed, header same", "sections",
         R"([{"address": 524288, "status": "changed", "lengthA": 49152, "lengthB": 49152}])"},
        {"a section's length", editVbf([](VbfFile &vbf) {
             // One appended byte takes the section from 2048 to 2049. The expected line then names
             // the lengths and no CRC-16, unlike the case before.
             std::vector<uint8_t> data;
             vbf.GetSectionRaw(2, data);
             data.push_back(0);
             vbf.ReplaceSectionRaw(2, data);
         }),
         1, "section 0x03F00000: changed (length 2048 -> 2049)\n",
         "0 pictures changed, 0 objects changed, 1 section changed, header same", "sections",
         R"([{"address": 66060288, "status": "changed", "lengthA": 2048, "lengthB": 2049}])"},
        {"an object field", editSection([](ImageSection &s) { s.header.at(11).x += 4; }), 1,
         "object 12: X " + number(x12) + " -> " + number(x12 + 4) + '\n',
         "0 pictures changed, 1 object changed, header same", "objects",
         objectsPart(rows, R"({"row": 11, "field": "X", "a": )" + number(x12) + R"(, "b": )" + number(x12 + 4) + "}",
                     "", "")},
        {"a row added", editSection([](ImageSection &s) { s.header.push_back({}); }), 1,
         "object " + number(rows + 1) + ": added\n",
         "0 pictures changed, 0 objects changed, 1 object added, header same", "objects",
         objectsPart(rows + 1, "", number(rows), "")},
        {"a row removed", editSection([](ImageSection &s) { s.header.pop_back(); }), 1,
         "object " + number(rows) + ": removed\n",
         "0 pictures changed, 0 objects changed, 1 object removed, header same", "objects",
         objectsPart(rows - 1, "", "", number(rows - 1))},
        {"a picture's pixels", editSection([&](ImageSection &s) {
             // Type 14 and the size are those the picture already has, so "pixels" is the only
             // change expected.
             putPicture(s, colour.index, colour.name, 14, colour.width, colour.height, threePixels);
         }),
         1, pictureLine(colour, "pixels (3 of " + number(colour.width * colour.height) + " differ)"), onePicture,
         "pictures", picturesPart(24, changedPicture(colour, colour.name, R"("pixels")", "3"), "", 0)},
        {"a picture's size", editSection([&](ImageSection &s) {
             // Eight bytes make two RGBA pixels. With different sizes there is no pixel-by-pixel
             // count, so the text says "sizes differ" and the JSON count is null.
             putPicture(s, colour.index, colour.name, 14, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
         }),
         1,
         pictureLine(colour, "size " + number(colour.width) + "x" + number(colour.height) + " -> 2x1") +
             pictureLine(colour, "pixels (sizes differ)"),
         onePicture, "pictures",
         picturesPart(24, changedPicture(colour, colour.name, R"("size", "pixels")", "null"), "", 0)},
        {"a picture's type", editSection([&](ImageSection &s) {
             // The palette picture's own decoded pixels are stored again as type 14. The image
             // looks the same, so just the type may be reported, with no pixel count.
             putPicture(s, palette.index, palette.name, 14, palette.width, palette.height,
                        pixelsOf(sampleThemePictures(), palette.index));
         }),
         1, pictureLine(palette, "type 7 -> 14"), onePicture, "pictures",
         picturesPart(24, changedPicture(palette, palette.name, R"("type")", "null"), "", 0)},
        {"a picture's name", editSection([&](ImageSection &s) { rezip(s, colour.index, "renamed/picture.eif"); }), 1,
         "picture " + number(uint64_t(colour.index)) + ": name " + colour.name + " -> renamed/picture.eif\n",
         onePicture, "pictures",
         picturesPart(24, changedPicture(colour, "renamed/picture.eif", R"("name")", "null"), "", 0)},
        {"a re-encoded picture", editSection([&](ImageSection &s) { rezip(s, colour.index, colour.name); }), 0, "",
         "0 pictures changed, 1 re-encoded, 0 objects changed, header same", "pictures", picturesPart(24, "", "", 1)},
        {"a picture removed", editSection([](ImageSection &s) { s.imageSections.pop_back(); }), 1,
         pictureLine(last, "removed"), "0 pictures changed, 1 picture removed, 0 objects changed, header same",
         "pictures", picturesPart(23, "", "23", 0)},
        {"a descriptor that disagrees with its picture", editSection(lyingDescriptor(colour)), 1,
         pictureLine(colour,
                     "descriptor " + number(colour.width) + "x" + number(colour.height) + " type 14 -> 9999x1 type 4") +
             pictureLine(colour, "descriptor problem in b (descriptor says 9999x1 type 4, archive holds " +
                                     number(colour.width) + "x" + number(colour.height) + " type 14)"),
         "1 picture changed, 1 descriptor problem, 0 objects changed, header same", "pictures",
         picturesPart(24,
                      changedPicture(colour, colour.name, R"("descriptor")", "null",
                                     descriptorJson(colour.width, colour.height, 14), descriptorJson(9999, 1, 4)),
                      "", 0,
                      R"({"side": "b", "index": )" + number(uint64_t(colour.index)) + R"(, "name": )" +
                          quoted(colour.name) + R"(, "descriptor": )" + descriptorJson(9999, 1, 4) +
                          R"(, "archive": )" + descriptorJson(colour.width, colour.height, 14) + "}")},
        {"a font", editSection([](ImageSection &s) { s.ttfSections.at(1).data.at(0) ^= 1; }), 1,
         "font 1: changed (DejaVu Serif Bold -> not a font)\n",
         "0 pictures changed, 0 objects changed, 1 font changed, header same", "fonts",
         R"({"changed": [1], "added": [], "removed": [], "details": [{"index": 1,
             "a": {"family": "DejaVu Serif", "style": "Bold"}, "b": {"problem": "not a TrueType or OpenType font"}}]})"},
        {"unknownInt", editSection([](ImageSection &s) { s.unknownInt += 1; }), 1,
         "image section: unknownInt " + unknown + " -> " + unknownB + '\n',
         "0 pictures changed, 0 objects changed, unknownInt changed, header same", "unknownInt",
         R"({"same": false, "a": )" + unknown + R"(, "b": )" + unknownB + "}"},
    };
    // Gives the copies the names b0.vbf, b1.vbf and so on, so no case reads a file left by the one
    // before.
    int made = 0;
    for (const DiffCase &c : cases)
        check(c, scratch / ("b" + number(uint64_t(made++)) + ".vbf"));
}

TEST_F(DiffCommand, SameThemeExitsZeroWithTheSameDocument)
{
    const ToolResult text = run({"diff", sampleTheme().string(), sampleTheme().string()});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "0 pictures changed, 0 objects changed, header same\n");

    // The option stands before the files here and after them in check(), so both positions are
    // covered.
    const ToolResult json = run({"diff", "--json", sampleTheme().string(), sampleTheme().string()});
    EXPECT_EQ(json.exitCode, 0);
    Json got;
    ASSERT_FALSE(got.Parse(json.out.c_str()).HasParseError());
    EXPECT_TRUE(got == sameDocument()) << json.out;
}

// A descriptor problem is a difference where one theme has it and the other has not; a theme is the same as itself
// whatever its descriptors say (verify is what checks one theme).
TEST_F(DiffCommand, DescriptorProblemsAreDifferencesOfTheThemeThatHasThem)
{
    const PictureRecord &colour = firstOfType(EIF::EIF_TYPE_SUPERCOLOR);
    const auto lying = scratch / "lying.vbf";
    // editSection() returns a function, and the second pair of brackets runs it at once to write
    // the file.
    editSection(lyingDescriptor(colour))(lying);
    const std::string size = number(colour.width) + "x" + number(colour.height);

    // Both sides have the same problem, so it is no difference: exit status 0 and no line about
    // it.
    const ToolResult itself = run({"diff", lying.string(), lying.string()});
    EXPECT_EQ(itself.exitCode, 0) << itself.err;
    EXPECT_EQ(itself.out, "0 pictures changed, 0 objects changed, header same\n");

    // The damaged theme is now the first argument, so the arrow runs from the false values to the
    // true ones and the problem is reported for side a.
    const ToolResult back = run({"diff", lying.string(), sampleTheme().string()});
    EXPECT_EQ(back.exitCode, 1) << back.err;
    EXPECT_EQ(back.out,
              pictureLine(colour, "descriptor 9999x1 type 4 -> " + size + " type 14") +
                  pictureLine(colour, "descriptor problem in a (descriptor says 9999x1 type 4, archive holds " + size +
                                          " type 14)") +
                  "1 picture changed, 1 descriptor problem, 0 objects changed, header same\n");

    // Both descriptors wrong, each in its own way: two problems.
    const auto otherLie = scratch / "other.vbf";
    // Width and type stay right and only the height is false, so this descriptor disagrees with
    // its archive and also with the one in `lying`.
    editSection([&](ImageSection &s) { s.imageSections.at(size_t(colour.index)).height = 7; })(otherLie);
    const ToolResult both = run({"diff", lying.string(), otherLie.string(), "--json"});
    EXPECT_EQ(both.exitCode, 1) << both.err;
    Json doc;
    ASSERT_FALSE(doc.Parse(both.out.c_str()).HasParseError()) << both.out;
    const auto &problems = doc["pictures"]["descriptorProblems"];
    // Fatal, because indexing past the end of a RapidJSON array below would trip an assertion
    // inside the library.
    ASSERT_EQ(problems.Size(), 2u) << both.out;
    EXPECT_EQ(std::string(problems[0]["side"].GetString()), "a");
    EXPECT_EQ(std::string(problems[1]["side"].GetString()), "b");
    EXPECT_EQ(problems[1]["descriptor"]["height"].GetUint(), 7u);
}

TEST_F(DiffCommand, TroubleExitsWithTwoAndNamesTheFile)
{
    const std::string theme = sampleTheme().string();
    const std::string missing = (scratch / "missing.vbf").string();
    const auto withoutImageSection = scratch / "single.vbf";
    rewriteVbf(sampleTheme(), withoutImageSection, [](VbfFile &vbf) {
        vbf.sections.resize(1);
        // A section counts with its data length plus 10 bytes. The total is set again for the one
        // section left, so that the missing image section is the fault under test and not a wrong
        // length.
        vbf.contentLength = vbf.sections[0]->length + 10;
    });
    const auto brokenPicture = scratch / "broken.vbf";
    rewriteImageSection(sampleTheme(), brokenPicture, [](ImageSection &s) {
        std::vector<uint8_t> archive;
        // The archive itself is valid and unzips; its content is what isn't a picture. The name
        // inside it, broken.eif, is the one the message must show.
        Theme::compressVector(testsupport::bytesFromText("no EIF"), "broken.eif", archive);
        s.imageSections.at(3).data = archive;
    });
    // Each row expects exit status 2, which keeps trouble apart from 1 for "the themes differ".
    // The picture row puts the damaged theme second, so the message has to name the file at fault
    // and not simply the first argument.
    expectFailures(
        {
            {"a missing file", {"diff", theme, missing}, 2, "clustertool: " + missing + ": Open VBF file error. '"},
            {"both missing: the first is named",
             {"diff", missing, missing + "2"},
             2,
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
    // Linux offers this device, where every write fails as if the disk were full; systems without
    // it skip the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const auto b = scratch / "b.vbf";
    rewriteImageSection(sampleTheme(), b, [](ImageSection &s) { s.unknownInt += 1; });
    // The first round compares equal themes and the second different ones. They would exit with 0
    // and 1, and the failed write must turn both into 2, so that a script never takes lost output
    // for an answer.
    for (const std::string &second : {sampleTheme().string(), b.string()}) {
        const ToolResult result = runToolWithOutput({"diff", sampleTheme().string(), second}, scratch, "/dev/full");
        EXPECT_EQ(result.exitCode, 2) << second;
        EXPECT_EQ(result.err, "clustertool: can't write to standard output\n");
    }
}

}  // namespace
