/*
 * Writes a mod's manifest as JSON and reads it back, checking the values as they are read. Fields
 * wraps one JSON object together with its place in the document, so that a missing or wrong value
 * ends in an exception that names it. parseManifest takes the version first, then the texts and
 * the stock data, then the three lists; one set of file names goes through both the picture and
 * the font list. manifestJson writes the same keys but checks nothing, so its caller must supply
 * valid values.
 */
#include "ModManifest.h"

#include "ObjectFields.h"
#include "PictureLimit.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace Theme {

// The extern declaration in the header gives this pointer external linkage; a const at namespace
// scope would otherwise be private to this source file.
const char *const kModManifestName = "mod.json";

namespace {

using Value = rapidjson::Value;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// The largest value a uint16_t holds, so the casts of width and height in readPictures lose
// nothing.
constexpr uint32_t kMaxSide = 65535;
// The largest int, so a row or font index cannot turn negative when it is cast.
constexpr uint32_t kMaxIndex = static_cast<uint32_t>(std::numeric_limits<int>::max());

[[noreturn]] void refuse(const std::string &what)
{
    throw std::runtime_error(std::string(kModManifestName) + ": " + what);
}

// Digests are accepted in lower case only, which leaves one spelling for each; the CRC is turned
// into a number, so there both cases will do.
bool isHexDigit(char c, bool upperToo)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upperToo && c >= 'A' && c <= 'F');
}

std::string hexCrc(uint32_t value)
{
    // Room for "0x", 8 digits and the terminating null. The value is padded with zeros, 0xAB12
    // giving "0x0000AB12", because crcFrom accepts exactly 10 characters.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
    return text;
}

// The values of one JSON object of the manifest, each checked and named by its place ("pictures[2].width").
class Fields {
public:
    Fields(const Value &object, std::string place) : m_object(object), m_place(std::move(place))
    {
        // Must come before any lookup: rapidjson's FindMember may only be called on an object.
        if (!m_object.IsObject()) {
            refuse(where() + " must be an object");
        }
    }

    std::string text(const char *key) const
    {
        const Value &value = member(key);
        if (!value.IsString()) {
            refuse(name(key) + " must be a text");
        }
        return std::string(value.GetString(), value.GetStringLength());
    }

    uint32_t number(const char *key, uint32_t minimum, uint32_t maximum) const
    {
        const Value &value = member(key);
        // IsUint has to be tested first, as GetUint is only allowed on such a value. It already
        // rules out -1, 1.5 and "3"; the other two tests apply the caller's range, both ends
        // included.
        if (!value.IsUint() || value.GetUint() < minimum || value.GetUint() > maximum) {
            refuse(name(key) + " must be a whole number from " + std::to_string(minimum) + " to " +
                   std::to_string(maximum));
        }
        return value.GetUint();
    }

    const Value &array(const char *key) const
    {
        const Value &value = member(key);
        if (!value.IsArray()) {
            refuse(name(key) + " must be an array");
        }
        return value;
    }

    // A file name that may name a package member.
    std::string file(const char *key) const
    {
        std::string value = text(key);
        // A member called "mod.json" would collide with the manifest itself.
        if (!isPlainMemberName(value) || value == kModManifestName) {
            refuse(name(key) + " \"" + value + "\" is not a plain file name inside the package");
        }
        return value;
    }

    std::string sha256(const char *key) const
    {
        std::string value = text(key);
        bool hex = value.size() == 64;
        for (const char c : value) {
            hex = hex && isHexDigit(c, false);
        }
        if (!hex) {
            refuse(name(key) + " must be 64 lower-case hexadecimal digits");
        }
        return value;
    }

    // The root object has an empty place, so its keys stand alone ("created"), while others get
    // their path ("pictures[2].width").
    std::string name(const char *key) const { return m_place.empty() ? key : m_place + "." + key; }

    // The value of `key`, whatever it is.
    const Value &member(const char *key) const
    {
        // Returns a reference into the document, not a copy. Since refuse does not return, `found`
        // is a real member after the test.
        const auto found = m_object.FindMember(key);
        if (found == m_object.MemberEnd()) {
            refuse(name(key) + " is missing");
        }
        return found->value;
    }

private:
    std::string where() const { return m_place.empty() ? "the document" : m_place; }

    // Only a reference: the parsed document must outlive this object and stay unchanged while it
    // is in use.
    const Value &m_object;
    std::string m_place;
};

std::string itemPlace(const char *list, rapidjson::SizeType i)
{
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// Every file is named once across pictures and fonts.
void claimFile(std::set<std::string> &files, const std::string &file)
{
    if (!files.insert(file).second) {
        refuse("file \"" + file + "\" is listed twice");
    }
}

uint32_t crcFrom(const Fields &stock)
{
    const std::string text = stock.text("crc32");
    // The size is tested first, so a short text is never indexed beyond its end; a failure here
    // also skips the loop.
    bool valid = text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    for (size_t i = 2; valid && i < text.size(); ++i) {
        valid = isHexDigit(text[i], true);
    }
    if (!valid) {
        refuse(stock.name("crc32") + " must be \"0x\" and 8 hexadecimal digits");
    }
    // The checks above are needed because stoul would accept a sign or stop quietly at a wrong
    // character. Eight hexadecimal digits always fit 32 bits: "0x0000AB12" gives 43794.
    return static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
}

void readPictures(const Value &list, ModManifest &manifest, std::set<std::string> &files)
{
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Fields fields(list[i], itemPlace("pictures", i));
        ModPicture picture;
        picture.name = fields.text("name");
        if (picture.name.empty()) {
            refuse(fields.name("name") + " must not be empty");
        }
        // Names are compared byte by byte, so "A.eif" and "a.eif" count as two pictures.
        if (!names.insert(picture.name).second) {
            refuse("picture \"" + picture.name + "\" is listed twice");
        }
        picture.file = fields.file("file");
        claimFile(files, picture.file);
        picture.type = static_cast<uint8_t>(fields.number("type", 0, 255));
        if (picture.type != 4 && picture.type != 7 && picture.type != 14) {
            refuse(fields.name("type") + " must be 4, 7 or 14");
        }
        picture.width = static_cast<uint16_t>(fields.number("width", 1, kMaxSide));
        picture.height = static_cast<uint16_t>(fields.number("height", 1, kMaxSide));
        // The limit depends on both sides together, so it can be tested only once both are read;
        // the message is filed under the width.
        if (!EIF::fitsPictureLimit(picture.width, picture.height)) {
            refuse(fields.name("width") + ": " + EIF::pictureLimitMessage(picture.width, picture.height));
        }
        picture.stockSha256 = fields.sha256("stockSha256");
        manifest.pictures.push_back(std::move(picture));
    }
}

void readObjects(const Value &list, ModManifest &manifest)
{
    std::set<std::pair<int, int>> changed;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Fields fields(list[i], itemPlace("objects", i));
        ModObject object;
        object.row = static_cast<int>(fields.number("row", 0, kMaxIndex));
        object.field = fields.text("field");
        // The name is resolved before the values are read, because the largest allowed "from" and
        // "to" depend on the field.
        const int field = objectFieldNumber(object.field);
        if (field < 0) {
            refuse(fields.name("field") + " \"" + object.field + "\" is not a field of an object");
        }
        object.from = fields.number("from", 0, objectFieldMaximum(field));
        object.to = fields.number("to", 0, objectFieldMaximum(field));
        if (object.from == object.to) {
            refuse(fields.name("to") + " must differ from \"from\"");
        }
        // The key is row and field together: row 3 may change both "Width" and "Palette", but
        // "Width" only once. The message gives the row as the manifest does, from 0, so its object
        // 12 is the Objects table's 13.
        if (!changed.insert({object.row, field}).second) {
            refuse("object " + std::to_string(object.row) + " " + object.field + " is listed twice");
        }
        manifest.objects.push_back(std::move(object));
    }
}

void readFonts(const Value &list, ModManifest &manifest, std::set<std::string> &files)
{
    std::set<int> indices;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Fields fields(list[i], itemPlace("fonts", i));
        ModFont font;
        font.index = static_cast<int>(fields.number("index", 0, kMaxIndex));
        if (!indices.insert(font.index).second) {
            refuse("font " + std::to_string(font.index) + " is listed twice");
        }
        font.file = fields.file("file");
        // The set already holds the files readPictures claimed, so a font cannot name a picture's
        // PNG file.
        claimFile(files, font.file);
        font.stockSha256 = fields.sha256("stockSha256");
        manifest.fonts.push_back(std::move(font));
    }
}

void writeText(Writer &writer, const char *key, const std::string &text)
{
    writer.Key(key);
    // The writer does the JSON escaping; the explicit size keeps a text with a null character
    // whole.
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// Takes unsigned values only. A row of -1 would be cast to 4294967295, which parseManifest
// refuses.
void writeNumber(Writer &writer, const char *key, uint32_t value)
{
    writer.Key(key);
    writer.Uint(value);
}

}  // namespace

bool isPlainMemberName(const std::string &name)
{
    if (name.empty()) {
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t end = name.find('/', start);
        // Empty parts come from a leading, doubled or trailing slash: "/a", "a//b" and "a/" all
        // fail the test below.
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (const char c : name) {
        // char may be signed; without the cast the bytes of non-ASCII UTF-8 letters could be
        // negative and be taken for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

bool isValidUtf8(const std::string &text)
{
    // Each Validate call consumes one character of one or more bytes. At its end the stream
    // delivers '\0', so a sequence cut short fails instead of being read past the end. The loop
    // goes by position, so a null inside the text does not end it, and an empty text is valid.
    rapidjson::MemoryStream in(text.data(), text.size());
    while (in.Tell() < text.size()) {
        // Validate copies what it reads to an output stream; this one throws the bytes away.
        struct Discard {
            void Put(char) {}
        } out;
        if (!rapidjson::UTF8<>::Validate(in, out)) {
            return false;
        }
    }
    return true;
}

std::string manifestTime(int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, where gmtime would use one shared by all threads. 0
    // seconds gives "1970-01-01T00:00:00Z", 20 characters, so the buffer below has room to spare.
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string manifestJson(const ModManifest &manifest)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    // Every Start call needs its matching End, or the buffer is left with incomplete JSON. The
    // keys go out in a fixed order, so equal manifests give equal text.
    writer.StartObject();
    writeNumber(writer, "formatVersion", static_cast<uint32_t>(manifest.formatVersion));
    writeText(writer, "name", manifest.name);
    writeText(writer, "author", manifest.author);
    writeText(writer, "description", manifest.description);
    writeText(writer, "created", manifest.created);
    writer.Key("stock");
    writer.StartObject();
    writeText(writer, "partNumber", manifest.stockPartNumber);
    writeText(writer, "crc32", hexCrc(manifest.stockCrc32));
    writer.EndObject();
    // The lists are written even when empty, because parseManifest refuses a document that lacks
    // one of them.
    writer.Key("pictures");
    writer.StartArray();
    for (const ModPicture &picture : manifest.pictures) {
        writer.StartObject();
        writeText(writer, "name", picture.name);
        writeText(writer, "file", picture.file);
        writeNumber(writer, "type", picture.type);
        writeNumber(writer, "width", picture.width);
        writeNumber(writer, "height", picture.height);
        writeText(writer, "stockSha256", picture.stockSha256);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("objects");
    writer.StartArray();
    for (const ModObject &object : manifest.objects) {
        writer.StartObject();
        writeNumber(writer, "row", static_cast<uint32_t>(object.row));
        writeText(writer, "field", object.field);
        writeNumber(writer, "from", object.from);
        writeNumber(writer, "to", object.to);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("fonts");
    writer.StartArray();
    for (const ModFont &font : manifest.fonts) {
        writer.StartObject();
        writeNumber(writer, "index", static_cast<uint32_t>(font.index));
        writeText(writer, "file", font.file);
        writeText(writer, "stockSha256", font.stockSha256);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

ModManifest parseManifest(const std::string &json)
{
    // Each Fields object below refers into this document, which therefore has to live until the
    // function returns.
    rapidjson::Document document;
    // Iterative, so that deep nesting costs memory on the heap (bounded by the document's size), not the stack.
    document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(json.data(), json.size());
    // Anything but white space after the closing brace is an error too.
    if (document.HasParseError()) {
        refuse(std::string("not valid JSON at byte ") + std::to_string(document.GetErrorOffset()) + ": " +
               rapidjson::GetParseError_En(document.GetParseError()));
    }
    const Fields root(document, "");
    ModManifest manifest;
    // A newer version is looked for before anything else, so that version 2 is reported as too new
    // and not as a number out of range. A 0 or a text passes this test and is refused by number()
    // below.
    const Value &version = root.member("formatVersion");
    if (version.IsUint() && version.GetUint() > static_cast<unsigned>(kModFormatVersion)) {
        refuse("format version " + std::to_string(version.GetUint()) + " is newer than this program reads (" +
               std::to_string(kModFormatVersion) + ")");
    }
    manifest.formatVersion = static_cast<int>(root.number("formatVersion", 1, kModFormatVersion));
    manifest.name = root.text("name");
    manifest.author = root.text("author");
    manifest.description = root.text("description");
    manifest.created = root.text("created");
    const Fields stock(root.member("stock"), "stock");
    manifest.stockPartNumber = stock.text("partNumber");
    manifest.stockCrc32 = crcFrom(stock);
    // Shared by the picture and font lists, which draw on the same package files; objects name
    // none.
    std::set<std::string> files;
    readPictures(root.array("pictures"), manifest, files);
    readObjects(root.array("objects"), manifest);
    readFonts(root.array("fonts"), manifest, files);
    return manifest;
}

}  // namespace Theme
