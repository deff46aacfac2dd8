// info, verify, sample and the folder exports of both libraries, run through the built binary.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "Crc16.h"
#include "Crc32.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

using testsupport::readFile;
using testsupport::readText;
using testsupport::writeFile;
using testsupport::writeText;

namespace {

// The helpers derive damaged or reduced variants from the shared sample theme and leave the sample
// itself alone. Each writes to a fixed name in the scratch folder, so a second call in the same
// test replaces the first file and returns the same path.
class ContainerCommands : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    // The sample theme with its byte-count entry made wrong; the CRC-32 covers only the binary data, so the file
    // still opens, with one warning.
    std::filesystem::path themeWithWrongByteCount()
    {
        const auto out = scratch / "bytes.vbf";
        // The callback changes nothing; the rewrite is there to get a copy whose text can be
        // edited.
        rewriteVbf(sampleTheme(), out, [](VbfFile &) {});
        std::string text = readText(out);
        const auto at = text.find("// Bytes:    ");
        if (at == std::string::npos)
            throw std::runtime_error("sample has no byte-count entry");
        // The search text is 13 characters long, so this is the first digit of the count.
        char &digit = text[at + 13];
        // Changes the value but not its length, and never makes a leading zero: 4 becomes 5 and 9
        // becomes 1. The rest of the file therefore keeps its position.
        digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
        writeText(out, text);
        return out;
    }

    // The sample theme cut down to its first section.
    std::filesystem::path themeWithoutImageSection()
    {
        const auto out = scratch / "single.vbf";
        rewriteVbf(sampleTheme(), out, [](VbfFile &vbf) {
            // The image section is section 1, so keeping only section 0 removes it. The content
            // length is a field of its own and has to be set again for what remains.
            vbf.sections.resize(1);
            vbf.contentLength = vbf.sections[0]->length + 10;
        });
        return out;
    }

    // The sample theme with a wrong stored CRC-16 in section `index`, the CRC-32 made to match.
    std::filesystem::path themeWithBadCrc16(uint8_t index)
    {
        const auto out = scratch / "crc16.vbf";
        // Flipping bits with a nonzero mask always gives a value other than the stored one,
        // whatever the sample holds. The section's data stays intact.
        rewriteVbf(sampleTheme(), out, [index](VbfFile &vbf) { vbf.sections[index]->crc16 ^= 0x1234; });
        return out;
    }
};

// Formats one number into a 16-byte buffer, which is enough for the longest form used here, "0x"
// and eight digits with the NUL.
std::string hex(const char *format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The expected values come from reading the same file through the library, not from constants, so
// the test keeps working when the sample changes.
TEST_F(ContainerCommands, InfoJsonDescribesTheFileExactly)
{
    const ToolResult result = run({"info", sampleTheme().string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError()) << result.out;

    VbfFile vbf;
    vbf.OpenFile(sampleTheme());
    EXPECT_STREQ(doc["file"].GetString(), sampleTheme().c_str());
    EXPECT_EQ(doc["headerCrc32"].GetString(), hex("0x%08X", vbf.headerCrc32));
    EXPECT_EQ(doc["contentLength"].GetUint(), vbf.contentLength);
    EXPECT_EQ(doc["warnings"].Size(), 0u);
    const auto &sections = doc["sections"];
    ASSERT_EQ(sections.Size(), vbf.sections.size());
    for (rapidjson::SizeType i = 0; i < sections.Size(); ++i) {
        const auto &expected = *vbf.sections[i];
        EXPECT_EQ(sections[i]["index"].GetUint(), i);
        // The two number forms differ: an address is lower case without padding, a CRC-16 is upper
        // case with four digits. The value 0xAB would be "0xab" as an address and "0x00AB" as a
        // checksum.
        EXPECT_EQ(sections[i]["address"].GetString(), hex("0x%x", expected.address));
        EXPECT_EQ(sections[i]["length"].GetUint(), expected.length);
        EXPECT_EQ(sections[i]["crc16"].GetString(), hex("0x%04X", expected.crc16));
        EXPECT_TRUE(sections[i]["crc16Ok"].GetBool());
    }

    const ImageSection section = imageSectionOf(sampleTheme());
    const auto &image = doc["imageSection"];
    ASSERT_TRUE(image.IsObject());
    EXPECT_FALSE(doc.HasMember("imageSectionError"));
    EXPECT_EQ(image["objects"].GetUint(), section.header.size());
    EXPECT_EQ(image["pictures"].GetUint(), section.imageSections.size());
    EXPECT_EQ(image["fonts"].GetUint(), section.ttfSections.size());
    EXPECT_EQ(image["unknownInt"].GetUint(), section.unknownInt);
    // Types 4, 7 and 14 start at zero because the report has to list them even when no picture
    // uses them. Any other type found in the section adds its own key.
    std::map<std::string, unsigned> types{{"4", 0}, {"7", 0}, {"14", 0}};
    for (const auto &item : section.imageSections)
        ++types[std::to_string(item.type)];
    // Comparing the number of keys catches a type that the report lists but the section doesn't
    // have; the loop below looks up only the expected ones.
    ASSERT_EQ(image["types"].MemberCount(), types.size());
    for (const auto &[type, count] : types)
        EXPECT_EQ(image["types"][type.c_str()].GetUint(), count) << "type " << type;
}

TEST_F(ContainerCommands, InfoPutsReaderWarningsInsideTheDocument)
{
    const ToolResult json = run({"info", themeWithWrongByteCount().string(), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.out.c_str()).HasParseError()) << json.out;
    ASSERT_EQ(doc["warnings"].Size(), 1u);
    EXPECT_STREQ(doc["warnings"][0].GetString(),
                 "Warn. VBF ascii header content length and real content length mismatch");

    const ToolResult text = run({"info", themeWithWrongByteCount().string()});
    EXPECT_EQ(text.exitCode, 0);
    // The newlines on both sides require the warning to stand on a line of its own in the text
    // form, and it belongs on standard output there.
    EXPECT_NE(text.out.find("\nWarn. VBF ascii header content length and real content length mismatch\n"),
              std::string::npos)
        << text.out;
}

TEST_F(ContainerCommands, InfoReportsCrc16MismatchAndMissingImageSection)
{
    // A wrong CRC-16 is something `info` reports, not a failure: the status stays 0, the section
    // is flagged and one warning is listed.
    ToolResult result = run({"info", themeWithBadCrc16(2).string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError());
    EXPECT_TRUE(doc["sections"][0]["crc16Ok"].GetBool());
    EXPECT_FALSE(doc["sections"][2]["crc16Ok"].GetBool());
    EXPECT_EQ(doc["warnings"].Size(), 1u);

    // Here too the status is 0, since the rest of the file can still be described. The same file
    // makes `verify` exit with 1.
    result = run({"info", themeWithoutImageSection().string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_FALSE(doc.Parse(result.out.c_str()).HasParseError());
    EXPECT_TRUE(doc["imageSection"].IsNull());
    EXPECT_STREQ(doc["imageSectionError"].GetString(), "Can't get image section");
}

TEST_F(ContainerCommands, FailuresExitWithOneAndSayWhy)
{
    const std::string theme = sampleTheme().string();
    const std::string missing = (scratch / "missing.vbf").string();
    const std::string withoutImageSection = themeWithoutImageSection().string();
    auto bytes = readFile(sampleTheme());
    // Only the last data byte changes while the checksum in the header stays, so the two no longer
    // agree.
    bytes.back() ^= 0xFF;
    const std::string corrupt = writeFile(scratch / "corrupt.vbf", bytes).string();
    VbfFile sample;
    sample.OpenFile(sampleTheme());
    // The binary data begins right after the ASCII header, so this length is the offset where the
    // checksum starts. It is computed over the damaged bytes, since the message must show the
    // stored value and the one actually found.
    const size_t headerSize = sample.asciiHeader.size();
    const std::string crc32Mismatch =
        "clustertool: Parse VBF file error. Binary data CRC32 mismatch (header " + hex("0x%08X", sample.headerCrc32) +
        ", computed " + hex("0x%08X", crc32Update(0, bytes.data() + headerSize, bytes.size() - headerSize)) + ")\n";
    std::string wideText = readText(sampleTheme());
    // The search text is 18 characters long, so this is the position of the first hexadecimal
    // digit after "0x".
    const size_t checksum = wideText.find("file_checksum = 0x") + 18;
    // Eight digits are replaced by nine, which need 33 bits. Cut to 32 bits the value would read
    // 0x5125455E, so the reader has to refuse it instead of shortening it.
    wideText.replace(checksum, 8, "15125455E");
    const std::string wide = writeText(scratch / "wide.vbf", wideText).string();
    const std::string badCsv = writeText(scratch / "bad.csv", "Width,Height\n1,2\n").string();
    const auto out = scratch / "out.vbf";
    const auto unused = scratch / "unused";
    // Messages that are fully known are given up to their newline; the others stop where a path or
    // a further detail follows.
    expectFailures(
        {
            {"info of a missing file", {"info", missing}, 1, "clustertool: Open VBF file error. '"},
            {"info of a corrupt file", {"info", corrupt, "--json"}, 1, crc32Mismatch},
            {"info of a checksum wider than 32 bits",
             {"info", wide},
             1,
             "clustertool: file_checksum value 0x15125455E is wider than 32 bits\n"},
            {"verify without image section",
             {"verify", withoutImageSection},
             1,
             "clustertool: Can't get image section\n"},
            {"verify of a missing file", {"verify", missing}, 1, "clustertool: Open VBF file error."},
            {"vbf-import of a missing configuration",
             {"vbf-import", (scratch / "none.json").string(), out.string()},
             1,
             "clustertool: Import VBF file error. Can't open config file '",
             out},
            {"vbf-export of a missing file",
             {"vbf-export", (scratch / "none.vbf").string(), (scratch / "vbf").string()},
             1,
             "clustertool: "},
            {"section-export without image section",
             {"section-export", withoutImageSection, unused.string()},
             1,
             "clustertool: Can't get image section\n",
             unused},
            {"objects-import of a CSV without every column",
             {"objects-import", theme, badCsv, out.string()},
             1,
             "clustertool: Import CSV error. ",
             out},
            {"objects-export into a missing folder",
             {"objects-export", theme, (scratch / "no" / "such" / "x.csv").string()},
             1,
             "clustertool: Export CSV error. "},
            {"sample into a missing folder", {"sample", (scratch / "no" / "dir.vbf").string()}, 1, "clustertool: "},
        },
        scratch);
}

TEST_F(ContainerCommands, VerifyAcceptsSoundFileAndListsEveryProblem)
{
    ToolResult result = run({"verify", sampleTheme().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty());

    // The reader's warning comes first, then the one problem it stands for.
    result = run({"verify", themeWithBadCrc16(0).string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("clustertool: Warn. VBF section at 0x", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nclustertool: Section 0 at 0x"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("CRC-16 mismatch"), std::string::npos);
    // Two lines in total: the reader's warning and the problem, with nothing repeated.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2);

    const auto broken = scratch / "broken.vbf";
    // Damages two pictures in different ways, one replaced by three bytes and one cut in half. The
    // sample must have at least 18 pictures for these indexes to exist.
    rewriteImageSection(sampleTheme(), broken, [](ImageSection &section) {
        section.imageSections[3].data = {1, 2, 3};
        section.imageSections[17].data.resize(section.imageSections[17].data.size() / 2);
    });
    result = run({"verify", broken.string()});
    EXPECT_EQ(result.exitCode, 1);
    // One line for each damaged picture shows that checking goes on after the first problem. No
    // reader warning comes before them, because the container around the pictures is still
    // consistent.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
    EXPECT_EQ(result.err.rfind("clustertool: Picture 3: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nclustertool: Picture 17: "), std::string::npos) << result.err;
}

// A file the editor opens with a warning never gets a plain "OK": the warning is printed, the exit status stays 0.
TEST_F(ContainerCommands, VerifyPrintsReaderWarningsOfASoundFile)
{
    const ToolResult result = run({"verify", themeWithWrongByteCount().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The warning goes to standard error and the result to standard output, so a script that reads
    // only the result still sees one line.
    EXPECT_EQ(result.err, "clustertool: Warn. VBF ascii header content length and real content length mismatch\n");
    EXPECT_EQ(result.out, themeWithWrongByteCount().string() + ": OK\n");
}

TEST_F(ContainerCommands, VbfExportThenImportReproducesTheFile)
{
    const auto folder = scratch / "deep" / "vbf";  // created by the command
    ToolResult result = run({"vbf-export", sampleTheme().string(), folder.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // This name keeps the file's extension, unlike the one `section-export` makes from the stem.
    const auto config = folder / (sampleTheme().filename().string() + "_config.json");
    ASSERT_TRUE(std::filesystem::exists(config));

    const auto rebuilt = scratch / "rebuilt.vbf";
    result = run({"vbf-import", config.string(), rebuilt.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Comparing whole files covers the ASCII header and the stored checksums as well as the
    // section data.
    EXPECT_EQ(readFile(rebuilt), readFile(sampleTheme()));
}

TEST_F(ContainerCommands, SectionExportThenImportReproducesTheFile)
{
    const auto folder = scratch / "section";
    ToolResult result = run({"section-export", sampleTheme().string(), folder.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto config = folder / "theme_config.json";  // BASENAME defaults to the file's stem
    ASSERT_TRUE(std::filesystem::exists(config));
    EXPECT_TRUE(std::filesystem::exists(folder / "theme_header.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "zip" / "0.zip"));

    // Works on a copy because the command overwrites its own input. The input must be read
    // completely before the output is opened, or its contents would be lost.
    const auto copy = scratch / "copy.vbf";
    std::filesystem::copy_file(sampleTheme(), copy);
    result = run({"section-import", copy.string(), config.string(), copy.string()});  // OUT is FILE
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(copy), readFile(sampleTheme()));

    // An explicit base name replaces the stem. `config` still points to the first configuration,
    // which the steps below go on using.
    result = run({"section-export", sampleTheme().string(), folder.string(), "named"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "named_config.json"));

    // An edited item reaches section 1 and nothing else.
    auto zip0 = readFile(folder / "zip" / "1.zip");
    // Item 1 gets the bytes of item 0, so the edit is a valid archive with known contents.
    std::filesystem::copy_file(folder / "zip" / "0.zip", folder / "zip" / "1.zip",
                               std::filesystem::copy_options::overwrite_existing);
    const auto edited = scratch / "edited.vbf";
    result = run({"section-import", sampleTheme().string(), config.string(), edited.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ImageSection section = imageSectionOf(edited);
    EXPECT_EQ(section.imageSections[1].data, readFile(folder / "zip" / "0.zip"));
    // `zip0` holds item 1 as it was before the overwrite. If the two items had been equal from the
    // start, the comparison above would pass without any edit.
    EXPECT_NE(section.imageSections[1].data, zip0);
    EXPECT_EQ(sectionData(edited, 0), sectionData(sampleTheme(), 0));
    EXPECT_EQ(sectionData(edited, 2), sectionData(sampleTheme(), 2));

    // The configuration still refers to this item, so the import must fail, and it must do so
    // without leaving an output file behind.
    std::filesystem::remove(folder / "zip" / "2.zip");
    const auto failed = scratch / "failed.vbf";
    result = run({"section-import", sampleTheme().string(), config.string(), failed.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("clustertool: Can't open file '", 0), 0u) << result.err;
    EXPECT_FALSE(std::filesystem::exists(failed));
}

TEST_F(ContainerCommands, ObjectsCsvRoundTrip)
{
    const auto csv = scratch / "objects.csv";
    ToolResult result = run({"objects-export", sampleTheme().string(), csv.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ImageSection original = imageSectionOf(sampleTheme());
    // Counts the records with a nonzero Reserved byte; if all were zero, losing the bytes would go
    // unnoticed.
    const auto hidden = std::count_if(original.header.begin(), original.header.end(),
                                      [](const ImageSection::HeaderRecord &record) { return record.reserved != 0; });
    ASSERT_GT(hidden, 0) << "the sample must carry Reserved bytes for this test to mean anything";

    // The file imported unchanged gives back the same image section, hidden Reserved bytes included.
    const auto same = scratch / "same.vbf";
    result = run({"objects-import", sampleTheme().string(), csv.string(), same.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(sectionData(same, 1), sectionData(sampleTheme(), 1));

    // Drop the last record and change one value; the written file holds exactly the CSV's records, each row with
    // its old Reserved byte, and the dropped row's byte is reported.
    const auto records = ImageSection::HeaderFromCsv(csv);
    ASSERT_EQ(records.size(), original.header.size());
    // Stepping back from the end needs at least one record. The count of hidden bytes above zero
    // and the equal sizes, both asserted, make sure of that.
    std::vector<ImageSection::HeaderRecord> edited(records.begin(), records.end() - 1);
    // The change shows that a row keeps its Reserved byte even when another of its values no
    // longer matches the original.
    edited[0].x += 5;
    ImageSection::HeaderToCsv(edited, csv);
    const auto out = scratch / "objects.vbf";
    result = run({"objects-import", sampleTheme().string(), csv.string(), out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "clustertool: Reserved byte reset on 1 object\n");
    const ImageSection written = imageSectionOf(out);
    ASSERT_EQ(written.header.size(), edited.size());
    EXPECT_EQ(written.header[0].x, original.header[0].x + 5);
    // Comparing by position works because only the last row was dropped, so the others keep their
    // indexes.
    for (size_t i = 0; i < written.header.size(); ++i)
        EXPECT_EQ(written.header[i].reserved, original.header[i].reserved) << i;
    EXPECT_EQ(written.imageSections.size(), original.imageSections.size());
    for (size_t i = 0; i < written.imageSections.size(); ++i)
        EXPECT_EQ(written.imageSections[i].data, original.imageSections[i].data) << i;
}

TEST_F(ContainerCommands, SampleIsDeterministicAndSound)
{
    const auto first = scratch / "a.vbf";
    const auto second = scratch / "b.vbf";
    // The two runs give the same options in a different order and swap the "--name value" and
    // "--name=value" forms, so equal files also show that both forms are read alike.
    ASSERT_EQ(run({"sample", first.string(), "--pictures", "6", "--seed=42"}).exitCode, 0);
    ASSERT_EQ(run({"sample", second.string(), "--seed", "42", "--pictures=6"}).exitCode, 0);
    EXPECT_EQ(readFile(first), readFile(second));
    EXPECT_EQ(imageSectionOf(first).imageSections.size(), 6u);
    EXPECT_EQ(run({"verify", first.string()}).exitCode, 0);

    // Replaces the second file using another seed and the same picture count. A difference now can
    // come only from the seed, which rules out a command that ignores it.
    ASSERT_EQ(run({"sample", second.string(), "--seed", "43", "--pictures=6"}).exitCode, 0);
    EXPECT_NE(readFile(first), readFile(second));
}

}  // namespace
