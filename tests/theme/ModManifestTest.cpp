// mod.json: what the writer writes reads back unchanged, and the reader refuses every value the format does not
// allow, naming it, so that a manifest it returns can be applied as it stands.

#include "ModManifest.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>

namespace {

using Theme::ModManifest;
using Document = rapidjson::Document;

// The reader wants exactly 64 lower-case hexadecimal digits for a digest. The value need not be
// the hash of anything, because parsing sees only the manifest's text and no picture or font to
// compare it with.
const std::string kDigest(64, 'a');

// A manifest with every kind of change and texts beyond ASCII.
ModManifest fullManifest()
{
    ModManifest manifest;
    // The name holds an en dash as three UTF-8 bytes and a pair of quotation marks, and the
    // description a line break, so the round trip covers both multi-byte text and characters that
    // JSON must escape.
    manifest.name = "Rote Nadeln \xE2\x80\x93 \"v2\"";
    manifest.author = "J\xC3\xB6rg";
    manifest.description = "Line one\nline two";
    manifest.created = "2024-05-01T12:00:00Z";
    manifest.stockPartNumber = "7176212 BA";
    // The leading zero digit matters: a writer that did not pad to eight digits would give
    // 0xABCDEF1, which the reader refuses as too short.
    manifest.stockCrc32 = 0x0ABCDEF1;
    // The second picture has the largest side the reader takes, 65535, and a height of 1 keeps it
    // under the pixel limit. One case below raises that height to 600, which makes 39321000 pixels
    // with both sides still in range. The cases address these entries by index, so their order
    // must stay.
    manifest.pictures = {{"needles/needle_03.eif", "pictures/needles/needle_03.png", 7, 40, 200, kDigest},
                         {"icon.eif", "pictures/icon.png", 14, 65535, 1, std::string(64, '0')}};
    // The values sit on the ends of their ranges: rows 0 and 2147483647, a byte field going from 0
    // to 255, and a 32-bit field starting at 4294967295. A narrower or signed type anywhere on the
    // way would change one of them.
    manifest.objects = {{0, "X", 100, 104}, {11, "Reserved", 0, 255}, {2147483647, "Width", 4294967295u, 0}};
    manifest.fonts = {{1, "fonts/1.ttf", std::string(64, 'f')}};
    return manifest;
}

// The manifest's JSON with `edit` applied to its document.
std::string editedJson(const std::function<void(Document &)> &edit)
{
    // Each edit starts from the writer's own output, which reads without error, so a refusal in a
    // test comes from that edit alone.
    Document document;
    document.Parse(Theme::manifestJson(fullManifest()).c_str());
    edit(document);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// Gives the text of the std::runtime_error that parsing raises, so that the cases can compare
// whole messages and not just the fact that something was thrown.
std::string parseError(const std::string &json)
{
    return testsupport::errorOf<std::runtime_error>([&] { Theme::parseManifest(json); });
}

TEST(ModManifest, WhatIsWrittenReadsBackUnchanged)
{
    // Comparing the two JSON texts covers the whole manifest at once, but a field that the writer
    // dropped would be absent from both and go unnoticed. The single fields are therefore also
    // checked against fullManifest().
    const std::string json = Theme::manifestJson(fullManifest());
    const ModManifest read = Theme::parseManifest(json);
    EXPECT_EQ(Theme::manifestJson(read), json);
    EXPECT_EQ(read.name, fullManifest().name);
    EXPECT_EQ(read.stockCrc32, 0x0ABCDEF1u);
    ASSERT_EQ(read.objects.size(), 3u);
    EXPECT_EQ(read.objects[2].row, 2147483647);
    EXPECT_EQ(read.objects[2].from, 4294967295u);
    EXPECT_NE(json.find("\"crc32\": \"0x0ABCDEF1\""), std::string::npos) << json;
    // Keys a later version may add are no reason to refuse a manifest of this one.
    EXPECT_NO_THROW(Theme::parseManifest(
        editedJson([](Document &d) { d.AddMember("comment", "from a newer tool", d.GetAllocator()); })));
}

TEST(ModManifest, RefusesWhatTheFormatDoesNotAllow)
{
    using Edit = std::function<void(Document &)>;
    // The returned edit runs after this call has ended, so it captures by value; the list and key
    // pointers are string literals and stay valid. The template parameter lets one helper store
    // int, unsigned and double values. A fresh rapidjson value is made on each run because
    // assigning it to the member moves it out.
    const auto set = [](const char *list, int item, const char *key, auto value) -> Edit {
        return [=](Document &d) {
            rapidjson::Value v(value);
            d[list][item][key] = v;
        };
    };
    // The text is copied through the document's allocator. Without the allocator RapidJSON would
    // keep only a pointer into the string that the edit owns.
    const auto setText = [](const char *list, int item, const char *key, std::string value) -> Edit {
        return [=](Document &d) { d[list][item][key].SetString(value.c_str(), d.GetAllocator()); };
    };
    // Each row breaks one rule of an otherwise valid manifest and expects the full message,
    // including the list and index of the offending entry. Limits are probed right beside the
    // allowed value, such as 65536 for a height or 2147483648 for a row.
    const struct {
        const char *what;
        Edit edit;
        std::string message;
    } cases[] = {
        {"a newer format", [](Document &d) { d["formatVersion"] = 2; },
         "mod.json: format version 2 is newer than this program reads (1)"},
        {"format 0", [](Document &d) { d["formatVersion"] = 0; },
         "mod.json: formatVersion must be a whole number from 1 to 1"},
        {"no name", [](Document &d) { d.RemoveMember("name"); }, "mod.json: name is missing"},
        {"a number for the author", [](Document &d) { d["author"] = 7; }, "mod.json: author must be a text"},
        {"no stock", [](Document &d) { d.RemoveMember("stock"); }, "mod.json: stock is missing"},
        {"a short CRC", [](Document &d) { d["stock"]["crc32"] = "0x123"; },
         "mod.json: stock.crc32 must be \"0x\" and 8 hexadecimal digits"},
        {"a CRC that is no number", [](Document &d) { d["stock"]["crc32"] = "0x1234567G"; },
         "mod.json: stock.crc32 must be \"0x\" and 8 hexadecimal digits"},
        {"pictures as an object", [](Document &d) { d["pictures"].SetObject(); },
         "mod.json: pictures must be an array"},
        {"a picture that is no object", [](Document &d) { d["pictures"][0] = 3; },
         "mod.json: pictures[0] must be an object"},
        {"an empty picture name", setText("pictures", 1, "name", ""), "mod.json: pictures[1].name must not be empty"},
        {"type 5", set("pictures", 0, "type", 5), "mod.json: pictures[0].type must be 4, 7 or 14"},
        {"width 0", set("pictures", 0, "width", 0),
         "mod.json: pictures[0].width must be a whole number from 1 to 65535"},
        {"height 65536", set("pictures", 1, "height", 65536),
         "mod.json: pictures[1].height must be a whole number from 1 to 65535"},
        {"a negative width", set("pictures", 0, "width", -40),
         "mod.json: pictures[0].width must be a whole number from 1 to 65535"},
        {"a fractional width", set("pictures", 0, "width", 40.5),
         "mod.json: pictures[0].width must be a whole number from 1 to 65535"},
        {"above the picture limit", set("pictures", 1, "height", 600),
         "mod.json: pictures[1].width: 65535 x 600 is larger than the 32-megapixel limit"},
        {"an upper-case digest", setText("pictures", 0, "stockSha256", std::string(64, 'A')),
         "mod.json: pictures[0].stockSha256 must be 64 lower-case hexadecimal digits"},
        {"a short digest", setText("fonts", 0, "stockSha256", "abc"),
         "mod.json: fonts[0].stockSha256 must be 64 lower-case hexadecimal digits"},
        {"a file outside the package", setText("pictures", 0, "file", "../escape.png"),
         "mod.json: pictures[0].file \"../escape.png\" is not a plain file name inside the package"},
        {"an absolute file", setText("fonts", 0, "file", "/etc/passwd"),
         "mod.json: fonts[0].file \"/etc/passwd\" is not a plain file name inside the package"},
        {"the manifest as a file", setText("pictures", 1, "file", "mod.json"),
         "mod.json: pictures[1].file \"mod.json\" is not a plain file name inside the package"},
        {"a picture twice", setText("pictures", 1, "name", "needles/needle_03.eif"),
         "mod.json: picture \"needles/needle_03.eif\" is listed twice"},
        {"a file for a picture and a font", setText("fonts", 0, "file", "pictures/icon.png"),
         "mod.json: file \"pictures/icon.png\" is listed twice"},
        {"an unknown field", setText("objects", 0, "field", "Colour"),
         "mod.json: objects[0].field \"Colour\" is not a field of an object"},
        {"a field in another spelling", setText("objects", 0, "field", "x"),
         "mod.json: objects[0].field \"x\" is not a field of an object"},
        {"a byte field above 255", set("objects", 1, "to", 256),
         "mod.json: objects[1].to must be a whole number from 0 to 255"},
        {"a negative row", set("objects", 0, "row", -1),
         "mod.json: objects[0].row must be a whole number from 0 to 2147483647"},
        {"a row beyond an int", set("objects", 0, "row", 2147483648u),
         "mod.json: objects[0].row must be a whole number from 0 to 2147483647"},
        {"no change", set("objects", 0, "to", 100), "mod.json: objects[0].to must differ from \"from\""},
        {"a field twice",
         [](Document &d) {
             // RapidJSON values have no plain copy, so a deep copy is made with the document's
             // allocator. PushBack then moves that copy into the array.
             rapidjson::Value copy(d["objects"][0], d.GetAllocator());
             // The copy goes from 100 to 105 and the original from 100 to 104, so the two entries
             // are not identical. They still clash, because the row and the field name alone
             // identify a change.
             copy["to"] = 105;
             d["objects"].PushBack(copy, d.GetAllocator());
         },
         "mod.json: object 0 X is listed twice"},
        {"a font twice",
         [](Document &d) {
             // A new file name keeps the copy from breaking the rule that a file is listed once.
             // What remains is the repeated font index 1.
             rapidjson::Value copy(d["fonts"][0], d.GetAllocator());
             copy["file"] = "fonts/other.ttf";
             d["fonts"].PushBack(copy, d.GetAllocator());
         },
         "mod.json: font 1 is listed twice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseError(editedJson(c.edit)), c.message);
    }
}

// Bytes that are no manifest at all end in a message, never in a crash: deep nesting is parsed without recursion.
TEST(ModManifest, RefusesWhatIsNoJsonDocument)
{
    // The byte offsets can be counted. The cut-short text is 11 bytes long, so the missing
    // quotation mark is noticed at its end, byte 11. In the UTF-8 case ten bytes come before \xC3,
    // and the byte after it is no continuation byte, so byte 10 is named. The nesting case fails
    // only at byte 1000000, after all its brackets were taken in.
    const struct {
        const char *what;
        std::string json;
        std::string message;
    } cases[] = {
        {"empty", "", "mod.json: not valid JSON at byte 0: The document is empty."},
        {"an array", "[]", "mod.json: the document must be an object"},
        {"cut short", "{\"name\": \"x",
         "mod.json: not valid JSON at byte 11: Missing a closing quotation mark in string."},
        {"invalid UTF-8", "{\"name\": \"\xC3\x28\"}",
         "mod.json: not valid JSON at byte 10: Invalid encoding in string."},
        {"deep nesting", std::string(1000000, '['), "mod.json: not valid JSON at byte 1000000: Invalid value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseError(c.json), c.message);
    }
}

TEST(ModManifest, PlainMemberNamesStayInsideTheirFolder)
{
    // The rule works on whole path segments: "..x" and "y.." are fine, while a segment that is
    // exactly "." or ".." is refused. An empty segment is refused too, which covers a leading, a
    // doubled and a trailing slash. Backslashes, a drive colon and control characters, 0x7F among
    // them, are refused wherever they would give the name another meaning on some system.
    const struct {
        const char *name;
        bool plain;
    } cases[] = {
        {"mod.json", true},
        {"pictures/needles/needle_03.png", true},
        {"fonts/0.ttf", true},
        {"..x/y..", true},
        {"", false},
        {"../escape.png", false},
        {"pictures/../../escape.png", false},
        {"/etc/passwd", false},
        {"pictures//a.png", false},
        {"pictures/./a.png", false},
        {"pictures/", false},
        {"..", false},
        {"C:/x.png", false},
        {"pictures\\..\\x.png", false},
        {"a\nb.png", false},
        {"a\x7F.png", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Theme::isPlainMemberName(c.name), c.plain) << c.name;
    }
}

TEST(ModManifest, CreationTimeIsWrittenInUtc)
{
    // The second value is 19844 days of 86400 seconds, which reach 2024-05-01, plus 43200 seconds,
    // which make noon. The result must not depend on the time zone of the machine running the
    // test.
    EXPECT_EQ(Theme::manifestTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(Theme::manifestTime(1714564800), "2024-05-01T12:00:00Z");
}

}  // namespace
