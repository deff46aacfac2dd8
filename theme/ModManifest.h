#pragma once
// The manifest of a mod package, "mod.json": who made the mod, on which stock firmware, and every change it carries.
// A package holds only what a modded theme changes against its stock theme, so that a mod can be shared without the
// firmware and carried to another software version of the same cluster.

#include <cstdint>
#include <string>
#include <vector>

namespace Theme {

// The version of the manifest format this program writes; it reads this one and older ones.
constexpr int kModFormatVersion = 1;

// A picture whose pixels the mod changes. Type and size are those of the stock picture and of the new one alike.
struct ModPicture {
    std::string name;  // the picture's archive member name, by which a target's picture is found
    std::string file;  // the package member holding the new picture as an RGBA PNG file
    uint8_t type = 0;  // EIF type: 4, 7 or 14
    uint16_t width = 0;
    uint16_t height = 0;
    std::string stockSha256;  // of the stock picture's RGBA pixels (R, G, B, A, rows top to bottom)
};

// A field of an object (a row of the objects table) that the mod changes.
struct ModObject {
    int row = 0;        // counted from 0
    std::string field;  // "Width", ..., "Palette", "Reserved" (objectFieldName)
    uint32_t from = 0;  // the stock value
    uint32_t to = 0;    // the new value
};

// A font item that the mod replaces.
struct ModFont {
    int index = 0;            // counted from 0
    std::string file;         // the package member holding the new font file (TrueType)
    std::string stockSha256;  // of the stock font's bytes
};

struct ModManifest {
    int formatVersion = kModFormatVersion;
    std::string name;
    std::string author;
    std::string description;
    std::string created;          // UTC, "2024-05-01T12:00:00Z"
    std::string stockPartNumber;  // the stock header's sw_part_number; empty when it has none
    uint32_t stockCrc32 = 0;      // the stock file's CRC-32 as its header records it
    std::vector<ModPicture> pictures;
    std::vector<ModObject> objects;
    std::vector<ModFont> fonts;

    // Number of changes: pictures, objects and fonts together.
    size_t changeCount() const { return pictures.size() + objects.size() + fonts.size(); }
};

// The name of the manifest inside a package.
extern const char *const kModManifestName;

// Whether `name` may name a member of a package: not empty, parts separated by '/' only, none of them empty, "." or
// "..", no '\\', ':' or control character anywhere. Such a name stays inside whatever folder a user unpacks the
// package into. Never throws.
bool isPlainMemberName(const std::string &name);

// Whether `text` is valid UTF-8, as every text of a manifest must be. Never throws.
bool isValidUtf8(const std::string &text);

// The creation time of a manifest for `seconds` since 1970: "YYYY-MM-DDTHH:MM:SSZ" (UTC).
std::string manifestTime(int64_t seconds);

// The manifest as mod.json holds it: an indented JSON document (UTF-8). Every text of the manifest must be valid
// UTF-8 (createMod makes sure of it). Never throws except std::bad_alloc.
std::string manifestJson(const ModManifest &manifest);

// Reads mod.json. Besides the JSON syntax (UTF-8 checked) it checks every value the format defines, so that what it
// returns can be applied as it stands: format version from 1 to kModFormatVersion, texts where texts belong, stock
// CRC-32 as "0x" and 8 hexadecimal digits, picture types 4, 7 or 14 and sizes from 1 to 65535 within the picture
// limit, digests of 64 lower-case hexadecimal digits, object fields by their names with values the field holds and
// "from" other than "to", rows and font indices from 0 to 2^31 - 1, file names that isPlainMemberName accepts and
// that are not "mod.json", no picture name, file, object field or font index listed twice. Keys it does not know are
// ignored. Throws std::runtime_error "mod.json: <what>", naming the value ("mod.json: pictures[2].width must be a
// whole number from 1 to 65535").
ModManifest parseManifest(const std::string &json);

}  // namespace Theme
