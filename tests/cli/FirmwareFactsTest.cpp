// What real firmware carries, through the built binary: the header's entries, LZSS-compressed sections (both CRC-16
// conventions), data formats this version cannot read, and signed files.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <iterator>

#include "Crc16.h"
#include "Lzss.h"
#include "SampleTheme.h"
#include "SectionContent.h"
#include "TestFiles.h"
#include "ThemeFiles.h"
#include "ToolRunner.h"

using testsupport::readFile;
using testsupport::readText;
using testsupport::writeText;
using Theme::Crc16Basis;

namespace {

// Builds sample themes with the traits of real firmware, runs the tool's commands on them and
// checks the results, partly from JSON and text output and partly by opening the written files
// with VbfFile. compressedSample() gives the LZSS variants, and sampleTheme() serves as their
// uncompressed counterpart, so decompressed content can be compared section by section. The
// section order matters throughout: index 1 is the image section, and the tests index it directly.
class FirmwareFacts : public ::testing::Test {
protected:
    std::filesystem::path scratch = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());

    ToolResult run(const std::vector<std::string> &args) { return runTool(args, scratch); }

    rapidjson::Document infoJson(const std::filesystem::path &file)
    {
        const ToolResult result = run({"info", file.string(), "--json"});
        // Non-fatal because the function returns a value, which rules out ASSERT. After a failure
        // here the caller still goes on with whatever was parsed.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        rapidjson::Document doc;
        EXPECT_FALSE(doc.Parse(result.out.c_str()).HasParseError()) << result.out;
        return doc;
    }

    // The sample theme's pictures and objects, every section LZSS-compressed.
    std::filesystem::path compressedSample(Crc16Basis basis)
    {
        // Picture count, font count and seed must match sampleTheme(), or comparing lengths and
        // content with the plain theme would mean nothing. Compression and the CRC-16 basis are
        // the intended differences.
        Theme::SampleOptions options;
        options.pictures = 24;
        options.fonts = 2;
        options.seed = 11;  // as sampleTheme()
        options.lzss = true;
        options.lzssCrc = basis;
        // One test makes both variants in the same folder, so each basis has its own file name.
        const auto file = scratch / (basis == Crc16Basis::Decompressed ? "lzss.vbf" : "lzss-stored-crc.vbf");
        Theme::writeSampleTheme(file, options);
        return file;
    }
};

std::vector<uint8_t> decompressed(const VbfBinarySection &section)
{
    // The second argument caps the size of the output.
    return Theme::lzssDecompress(section.data, Theme::kMaxSectionContent);
}

TEST_F(FirmwareFacts, InfoShowsTheHeaderEntries)
{
    const rapidjson::Document doc = infoJson(sampleTheme());
    const auto &header = doc["header"];
    ASSERT_TRUE(header.IsObject());
    // Values are compared as exact strings, so quotes, braces and hex digits must come through as
    // the header spells them.
    const std::pair<const char *, const char *> expected[] = {
        {"vbf_version", "2.6"},
        {"description", "{ \"Instrument cluster graphics\", \"Sample theme\" }"},
        {"sw_part_number", "SAMPLE-11"},
        {"sw_part_type", "DATA"},
        {"ecu_address", "0x720"},
        {"frame_format", "CAN_STANDARD"},
        {"erase", "{ { 0x00080000, 0x00040000 }, { 0x02400000, 0x01000000 } }"},
    };
    for (const auto &[name, value] : expected) {
        ASSERT_TRUE(header.HasMember(name)) << name;
        EXPECT_STREQ(header[name].GetString(), value) << name;
    }
    // Checked for presence only, since its value depends on the content of the file.
    EXPECT_TRUE(header.HasMember("file_checksum"));
    // Seven listed entries plus file_checksum make 8, the count the text output must show too. No
    // data format entry is among them, yet the tool reports 0x00, so that is what a header without
    // one yields.
    EXPECT_EQ(header.MemberCount(), std::size(expected) + 1);
    EXPECT_STREQ(doc["dataFormat"].GetString(), "0x00");
    EXPECT_EQ(doc["signatureEntries"].Size(), 0u);
    EXPECT_FALSE(doc["sections"][0]["compressed"].GetBool());
    // Null rather than 0 or the stored length, because a plain section has nothing to decompress.
    EXPECT_TRUE(doc["sections"][0]["decompressedLength"].IsNull());

    const ToolResult text = run({"info", sampleTheme().string()});
    EXPECT_NE(text.out.find("\nHeader entries:  8\n  vbf_version = 2.6\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n  sw_part_number = SAMPLE-11\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nData format:     0x00 (plain)\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Signature:"), std::string::npos) << text.out;
}

TEST_F(FirmwareFacts, CompressedThemeOfEitherConventionReadsVerifiesAndSaves)
{
    // A lambda called on the spot lets the opened file be const for the rest of the test.
    const VbfFile plain = [] {
        VbfFile vbf;
        vbf.OpenFile(sampleTheme());
        return vbf;
    }();
    for (const Crc16Basis basis : {Crc16Basis::Decompressed, Crc16Basis::Stored}) {
        SCOPED_TRACE(basis == Crc16Basis::Decompressed ? "CRC-16 over decompressed data" : "over stored bytes");
        const std::filesystem::path file = compressedSample(basis);
        // The same word must appear in the JSON field and after "ok over" in the text.
        const char *over = basis == Crc16Basis::Decompressed ? "decompressed" : "stored";

        const rapidjson::Document doc = infoJson(file);
        EXPECT_EQ(doc["warnings"].Size(), 0u);
        EXPECT_STREQ(doc["dataFormat"].GetString(), "0x10");
        // Fatal, because the loop below indexes three sections without checking again.
        ASSERT_EQ(doc["sections"].Size(), 3u);
        for (rapidjson::SizeType i = 0; i < 3; ++i) {
            const auto &section = doc["sections"][i];
            EXPECT_TRUE(section["compressed"].GetBool());
            // The length before compression is known from the plain theme, which has the same
            // content.
            EXPECT_EQ(section["decompressedLength"].GetUint(), plain.sections[i]->length);
            EXPECT_TRUE(section["crc16Ok"].GetBool());
            EXPECT_STREQ(section["crc16Over"].GetString(), over);
            EXPECT_TRUE(section["problem"].IsNull());
        }
        EXPECT_EQ(doc["imageSection"]["pictures"].GetUint(), 24u);
        const ToolResult text = run({"info", file.string()});
        EXPECT_NE(text.out.find(std::string("  ok over ") + over), std::string::npos) << text.out;

        ToolResult result = run({"verify", file.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;

        // A save through the theme core keeps the sections compressed and the file's convention.
        const auto csv = scratch / "objects.csv";
        const auto out = scratch / "saved.vbf";
        ASSERT_EQ(run({"objects-export", file.string(), csv.string()}).exitCode, 0);
        std::string objects = readText(csv);
        // The character after the first newline opens the first data row, below the column
        // headings.
        char &digit = objects[objects.find('\n') + 1];  // the first object's first value
        // Becomes 7, or 8 if it was 7 already, so the object really changes and the saved image
        // section must differ from the original.
        digit = digit == '7' ? '8' : '7';
        writeText(csv, objects);
        result = run({"objects-import", file.string(), csv.string(), out.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(result.err.empty()) << result.err;
        result = run({"verify", out.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        VbfFile saved;
        saved.OpenFile(out);
        const VbfBinarySection &image = *saved.sections[1];
        // Recomputed here by the file's own convention: over the unpacked content or over the
        // packed bytes. A save that switched conventions would fail for one of the two rounds.
        EXPECT_EQ(image.crc16, crc16Ccitt(basis == Crc16Basis::Decompressed ? decompressed(image) : image.data));
        EXPECT_NE(decompressed(image), plain.sections[1]->data);
        // The import edits objects only, so the section after the image section must unpack to its
        // old content.
        EXPECT_EQ(decompressed(*saved.sections[2]), plain.sections[2]->data);
    }
}

TEST_F(FirmwareFacts, FolderRoundTripKeepsTheCrcOverDecompressedData)
{
    const std::filesystem::path file = compressedSample(Crc16Basis::Decompressed);
    const auto folder = scratch / "export";
    ASSERT_EQ(run({"vbf-export", file.string(), folder.string()}).exitCode, 0);
    const auto rebuilt = scratch / "rebuilt.vbf";
    const ToolResult result =
        run({"vbf-import", (folder / (file.filename().string() + "_config.json")).string(), rebuilt.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Byte for byte, so header, packed data and checksums must all survive the export and import.
    EXPECT_EQ(readFile(rebuilt), readFile(file));
}

TEST_F(FirmwareFacts, UnreadableDataFormatIsReportedAndNeverChecksummed)
{
    const auto file = scratch / "x21.vbf";
    rewriteVbf(compressedSample(Crc16Basis::Decompressed), file, [](VbfFile &vbf) {
        // The two digits start 27 characters into the match: 22 for the name, 3 for " = " and 2
        // for "0x". Replacing two characters with two keeps the header's length, so the section
        // offsets don't move.
        const size_t at = vbf.asciiHeader.find("data_format_identifier = 0x10;");
        vbf.asciiHeader.replace(at + 27, 2, "21");
    });
    VbfFile vbf;
    // The empty callback swallows the warnings that opening this file gives; the test builds the
    // expected texts itself.
    vbf.OpenFile(file, [](const std::string &) {});
    // "section at 0x<frame offset> uses ...", counted here from the header and the frame lengths.
    std::vector<std::string> problems;
    size_t offset = vbf.asciiHeader.size();
    for (const auto &section : vbf.sections) {
        char text[24];
        std::snprintf(text, sizeof text, "%zx", offset);
        problems.push_back(std::string("section at 0x") + text +
                           " uses data format 0x21, which this version cannot read");
        // The next section starts after this one's data and 10 further bytes: with 100 bytes of
        // data, 110 further on.
        offset += section->length + 10;
    }
    const std::string &problem = problems[0];
    std::string readerWarnings;  // on standard error before the errors of a command that opens the theme
    for (const std::string &line : problems)
        readerWarnings += "clustertool: Warn. VBF " + line + "\n";
    std::string verifyErrors;
    for (size_t i = 0; i < problems.size(); ++i) {
        char address[16];
        std::snprintf(address, sizeof address, "%x", vbf.sections[i]->address);
        // `verify` names a section by index and address and then repeats the reader's text, which
        // has the file offset instead. Both numbers are hex without padding.
        verifyErrors += "clustertool: Section " + std::to_string(i) + " at 0x" + address + ": " + problems[i] + "\n";
    }

    const rapidjson::Document doc = infoJson(file);
    ASSERT_EQ(doc["warnings"].Size(), 3u);
    EXPECT_EQ(doc["warnings"][0].GetString(), "Warn. VBF " + problem);
    // Null means not checked. False would claim a bad checksum for data the tool can't interpret.
    EXPECT_TRUE(doc["sections"][0]["crc16Ok"].IsNull());
    EXPECT_EQ(doc["sections"][0]["problem"].GetString(), problem);
    EXPECT_TRUE(doc["imageSection"].IsNull());

    const auto folder = scratch / "export";
    // Export still succeeds, since it can write out the stored bytes; the refusal comes at import,
    // below.
    ASSERT_EQ(run({"vbf-export", file.string(), folder.string()}).exitCode, 0);
    const auto rebuilt = scratch / "rebuilt.vbf";
    // `verify` lists each section, while `pictures` stops at the image section and so reports
    // problems[1]. The import reads the exported configuration instead of the theme, so the
    // reader's warnings are not expected there.
    expectFailures(
        {
            {"verify", {"verify", file.string()}, 1, readerWarnings + verifyErrors},
            {"pictures", {"pictures", file.string()}, 1, readerWarnings + "clustertool: " + problems[1] + "\n"},
            {"vbf-import",
             {"vbf-import", (folder / "x21.vbf_config.json").string(), rebuilt.string()},
             1,
             "clustertool: " + problem + "\n",
             rebuilt},
        },
        scratch);
}

TEST_F(FirmwareFacts, SavingASignedFileWarnsAndKeepsItsEntries)
{
    const auto file = scratch / "signed.vbf";
    ASSERT_EQ(run({"sample", file.string(), "--pictures", "3", "--signed", "--lzss"}).exitCode, 0);
    const std::string warning =
        "clustertool: This file carries a signature (sw_signature_dev, verification_block_start, "
        "verification_block_length, verification_block_root_hash); the saved file's data no longer matches it, and "
        "the cluster may refuse it\n";
    const auto csv = scratch / "objects.csv";
    const auto out = scratch / "out.vbf";
    ASSERT_EQ(run({"objects-export", file.string(), csv.string()}).exitCode, 0);
    const ToolResult result = run({"objects-import", file.string(), csv.string(), out.string()});
    EXPECT_EQ(result.exitCode, 0);
    // The CSV goes back in unedited and the warning is still due. The comparison is exact, so
    // nothing else may appear on standard error, and exit status 0 shows that the signature
    // doesn't block the save.
    EXPECT_EQ(result.err, warning);

    const rapidjson::Document doc = infoJson(out);
    // The four names the warning lists must still be in the saved header, the first with its value
    // unchanged.
    ASSERT_EQ(doc["signatureEntries"].Size(), 4u);
    EXPECT_STREQ(doc["signatureEntries"][0].GetString(), "sw_signature_dev");
    EXPECT_STREQ(doc["header"]["sw_signature_dev"].GetString(), "0x5A17C0DE5A17C0DE5A17C0DE5A17C0DE");
    EXPECT_NE(run({"info", out.string()}).out.find("\nSignature:       sw_signature_dev, verification_block_start"),
              std::string::npos);
}

}  // namespace
