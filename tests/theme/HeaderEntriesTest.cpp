/*
 * Checks the reading of a VBF header's text: first the splitting into name and value entries, then
 * what is built on it. The format tests take the data format from its entry; the signature tests
 * pick out signature entries and word the warning about them. Headers are given as literal text,
 * mostly fragments, since the reader does not need a complete header block around the entries.
 */
#include "HeaderEntries.h"
#include "DataFormat.h"
#include "SignatureEntries.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Keeps the entries as an ordered list of pairs, so that a comparison also covers their order and
// repeated names.
Entries entriesOf(const std::string &header)
{
    Entries entries;
    for (const Theme::HeaderEntry &entry : Theme::readHeaderEntries(header))
        entries.emplace_back(entry.name, entry.value);
    return entries;
}

TEST(HeaderEntries, ReadsEveryEntryAsWritten)
{
    // The traps are entries inside both kinds of comment, semicolons inside strings, a list over
    // several lines, and spaces missing around "=" or present before ";".
    const std::string header = "vbf_version = 2.6;\r\n"
                               "\r\n"
                               "header {\r\n"
                               "    // Created by hand; sw_part_number = \"in a comment\";\r\n"
                               "    description = { \"Cluster graphics; release 4\",\r\n"
                               "                    \"second line\" };\r\n"
                               "    sw_part_number = \"7176212 BA\";\r\n"
                               "    sw_part_type = EXE;\r\n"
                               "    network = CAN_HS;\r\n"
                               "    ecu_address = 0x720;\r\n"
                               "    frame_format = CAN_STANDARD;\r\n"
                               "    erase = { { 0x00080000, 0x00040000 },\r\n"
                               "              { 0x02400000, 0x01000000 } };\r\n"
                               "    /* call = 0x1; */ data_format_identifier=0x10 ;\r\n"
                               "    call = 0x00080000;\r\n"
                               "    sw_signature_dev = \"ab\\\"c\";\r\n"
                               "    file_checksum = 0x1A2B3C4D;\r\n"
                               "    // Bytes:    2199999990\r\n"
                               "}";
    // A value that is one string loses its quotes, while a list keeps its quotes, braces and line
    // break. The escaped quote keeps its backslash, as nothing inside a string is decoded.
    const Entries expected = {
        {"vbf_version", "2.6"},
        {"description", "{ \"Cluster graphics; release 4\",\r\n                    \"second line\" }"},
        {"sw_part_number", "7176212 BA"},
        {"sw_part_type", "EXE"},
        {"network", "CAN_HS"},
        {"ecu_address", "0x720"},
        {"frame_format", "CAN_STANDARD"},
        {"erase", "{ { 0x00080000, 0x00040000 },\r\n              { 0x02400000, 0x01000000 } }"},
        {"data_format_identifier", "0x10"},
        {"call", "0x00080000"},
        {"sw_signature_dev", "ab\\\"c"},
        {"file_checksum", "0x1A2B3C4D"},
    };
    EXPECT_EQ(entriesOf(header), expected);
    // Entry 7 is `erase`; its line break and the indentation after it shrink to one space.
    EXPECT_EQ(Theme::valueOnOneLine(expected[7].second), "{ { 0x00080000, 0x00040000 }, { 0x02400000, 0x01000000 } }");
}

TEST(HeaderEntries, PassesOverWhatIsNoEntry)
{
    // A name may contain digits but not begin with one, so "9z" is passed over, while "_k" counts
    // even without a value. Two strings in a row keep their quotes, and a repeated name gives two
    // entries. The last case states its 15 bytes because it contains a NUL, which would otherwise
    // end the text there.
    const std::pair<std::string, Entries> cases[] = {
        {"", {}},
        {"header { a = 1 }", {}},                             // no ";": the entry never ends
        {"a = 1; b = \"unterminated; c = 3;", {{"a", "1"}}},  // the string runs to the end
        {"x2y = 1; 9z = 2; _k=;", {{"x2y", "1"}, {"_k", ""}}},
        {"a = \"one\" \"two\"; b = \"\";", {{"a", "\"one\" \"two\""}, {"b", ""}}},  // not a single string
        {"a = 1; a = 2;", {{"a", "1"}, {"a", "2"}}},
        {"text without entries /* a = 1; */ and = ", {}},
        {std::string("a = 1;\0\xFF b = 2;", 15), {{"a", "1"}, {"b", "2"}}},
    };
    for (const auto &[header, expected] : cases)
        EXPECT_EQ(entriesOf(header), expected) << header;
}

TEST(HeaderEntries, DataFormatFromItsEntry)
{
    struct Case {
        const char *header;
        std::string name;
        bool plain;
        bool lzss;
        bool compressed;
        std::string description;
    };
    // The high four bits are the compression and the low four the encryption, so 0x21 is
    // compression 2 with encryption 1, and 0x01 is not compressed. Decimal 16 is the same as 0x10
    // and gets that name. A value beyond one byte or not a plain number keeps its text as the name
    // and counts as unknown. Without an entry the format is plain.
    const Case cases[] = {
        {"header { }", "0x00", true, false, false, "plain"},
        {"data_format_identifier = 0x00;", "0x00", true, false, false, "plain"},
        {"data_format_identifier = 0x10;", "0x10", false, true, true, "LZSS compression"},
        {"data_format_identifier = 16;", "0x10", false, true, true, "LZSS compression"},
        {"data_format_identifier = 0X21;", "0x21", false, false, true, "compression 2, encryption 1"},
        {"data_format_identifier = 0x01;", "0x01", false, false, false, "compression 0, encryption 1"},
        {"data_format_identifier = 0x100;", "0x100", false, false, false, "unknown"},
        {"data_format_identifier = LZSS;", "LZSS", false, false, false, "unknown"},
        {"data_format_identifier = -1;", "-1", false, false, false, "unknown"},
    };
    for (const Case &c : cases) {
        const Theme::DataFormat format = Theme::DataFormat::ofHeader(c.header);
        EXPECT_EQ(format.name(), c.name) << c.header;
        EXPECT_EQ(format.plain(), c.plain) << c.header;
        EXPECT_EQ(format.lzss(), c.lzss) << c.header;
        // Only plain and LZSS data can be read; 0x21 is compressed and still not readable.
        EXPECT_EQ(format.readable(), c.plain || c.lzss) << c.header;
        EXPECT_EQ(format.compressed(), c.compressed) << c.header;
        EXPECT_EQ(format.description(), c.description) << c.header;
    }
}

TEST(HeaderEntries, SignatureEntriesAndTheirWarning)
{
    // A name that merely begins like a signature entry, such as `sw_signature_x`, brings no
    // warning.
    EXPECT_EQ(Theme::signatureWarning("header { sw_part_number = \"1\"; sw_signature_x = 1; }"), std::nullopt);
    // The commented entry must not count, and the root hash, present twice, is listed once at the
    // place where it first appears.
    const std::string header = "header { verification_block_root_hash = 0x1; sw_signature_dev = 0x2;\n"
                               "// signature = 0x3;\n verification_block_root_hash = 0x4; }";
    EXPECT_EQ(Theme::signatureEntries(Theme::readHeaderEntries(header)),
              (std::vector<std::string>{"verification_block_root_hash", "sw_signature_dev"}));
    EXPECT_EQ(Theme::signatureWarning("h { sw_signature_dev = 0x2; }"),
              "This file carries a signature (sw_signature_dev); the saved file's data no longer matches it, and the "
              "cluster may refuse it");
    EXPECT_EQ(Theme::signatureWarning(header),
              "This file carries a signature (verification_block_root_hash, sw_signature_dev); the saved file's data "
              "no longer matches it, and the cluster may refuse it");
}

}  // namespace
