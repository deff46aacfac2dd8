/*
 * Rebuilds a section from an exported folder, starting at its JSON configuration. The work runs in
 * two phases: the configuration is parsed, type-checked and its file names resolved, and the item
 * files are measured, all before the object changes. Only then are the records and items loaded.
 * The loading code uses JSON values without testing their types again, so it depends on the checks
 * having run on the same document. One byte budget is shared by both item lists while their files
 * are read.
 */
#include "ImageSection.h"

#include "ConfigPath.h"
#include "FolderFormat.h"
#include "ImportFile.h"
#include "SectionFormat.h"

#include <rapidjson/document.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

using JsonValue = rapidjson::Value;

std::runtime_error importError(const std::string &what)
{
    return std::runtime_error("Import image section error. " + what);
}

// First occurrence of `key`, or null.
const JsonValue *member(const JsonValue &object, const char *key)
{
    // `object` must be a JSON object; checkConfig and checkList test that before they call this.
    // The pointer refers into the document and is valid only while that lives.
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string quoted(const char *key) { return std::string("\"") + key + "\""; }

// A JSON string may contain an escaped NUL, so the length is taken from the value instead of being
// found by scanning.
std::string jsonString(const JsonValue &value) { return std::string(value.GetString(), value.GetStringLength()); }

std::runtime_error notRegular(const fs::path &path) { return importError(path.string() + " is not a regular file"); }

rapidjson::Document readConfig(const fs::path &path)
{
    std::vector<uint8_t> bytes;
    // The configuration has no size limit of its own, unlike the item files, which are read
    // against a budget.
    switch (readImportFile(path, std::numeric_limits<uint64_t>::max(), bytes)) {
    case ImportFileStatus::Read: break;
    case ImportFileStatus::CannotOpen: throw std::runtime_error("file " + path.string() + " can't be created");
    case ImportFileStatus::NotRegular: throw notRegular(path);
    case ImportFileStatus::TooLarge:
    case ImportFileStatus::CannotRead: throw std::runtime_error("file " + path.string() + " can't be read");
    }

    // Iterative parsing keeps deep nesting off the call stack. A NUL byte is never part of a JSON
    // text, but the parser would take the first one for the end of the input.
    const std::string text(bytes.begin(), bytes.end());
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || text.find('\0') != std::string::npos)
        throw std::runtime_error("file " + path.string() + " is not a valid JSON");
    return document;
}

void requireString(const JsonValue &value, const std::string &name)
{
    if (!value.IsString())
        throw importError(name + " is not a string");
}

// Names come from outside: they must name files inside the configuration's folder.
fs::path resolveInFolder(const fs::path &folder, const JsonValue &value, const std::string &name)
{
    // Adds the name of the offending value to the path error, so the message tells which entry is
    // at fault. Other exceptions pass through unchanged.
    try {
        return resolveConfigPath(folder, jsonString(value));
    } catch (const std::invalid_argument &error) {
        throw importError(name + ": " + error.what());
    }
}

// IsUint holds only for integers that fit 32 unsigned bits: -1, 1.5 and 4294967296 are all
// refused. GetUint in loadList and Import relies on this.
void requireUint32(const JsonValue &value, const std::string &name)
{
    if (!value.IsUint())
        throw importError(name + " is not an integer from 0 to 4294967295");
}

// The files a configuration names, resolved inside its folder.
struct ConfigFiles {
    fs::path header;
    // One path for each JSON entry, in the same order and with repeats kept, because loadList
    // pairs entry i with path i.
    std::vector<fs::path> images;
    std::vector<fs::path> fonts;
};

// Checks every value that the import reads before anything is assigned, so that no value is ever
// read as another type, and returns the entries' files.
std::vector<fs::path> checkList(const JsonValue &entries, const char *listKey, const fs::path &folder)
{
    if (!entries.IsArray())
        throw importError(quoted(listKey) + " is not an array");
    std::vector<fs::path> files;
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
        // Builds the wording of the messages: for i = 2 in the image list, `entryName` is: entry 2
        // of "image-sections". `where` puts " of " before it, to follow a quoted key.
        const std::string entryName = "entry " + std::to_string(i) + " of " + quoted(listKey);
        const std::string where = " of " + entryName;
        const JsonValue &entry = entries[i];
        if (!entry.IsObject())
            throw importError(entryName + " is not an object");
        const JsonValue *file = member(entry, FolderFormat::kKeyFile);
        if (file == nullptr)
            throw importError(entryName + " has no " + quoted(FolderFormat::kKeyFile));
        requireString(*file, quoted(FolderFormat::kKeyFile) + where);
        files.push_back(resolveInFolder(folder, *file, quoted(FolderFormat::kKeyFile) + where));
        // Without "width" an entry is no picture, and loadList ignores its height and type, so
        // they are not checked either.
        const JsonValue *width = member(entry, FolderFormat::kKeyWidth);
        if (width == nullptr)
            continue;
        requireUint32(*width, quoted(FolderFormat::kKeyWidth) + where);
        if (const JsonValue *height = member(entry, FolderFormat::kKeyHeight))
            requireUint32(*height, quoted(FolderFormat::kKeyHeight) + where);
        // A missing type passes here; loadList reports it when it reaches the entry.
        if (const JsonValue *type = member(entry, FolderFormat::kKeyType))
            requireString(*type, quoted(FolderFormat::kKeyType) + where);
    }
    return files;
}

ConfigFiles checkConfig(const JsonValue &root, const fs::path &folder)
{
    const char *required[] = {FolderFormat::kKeyHeader, FolderFormat::kKeyImages, FolderFormat::kKeyFonts,
                              FolderFormat::kKeyUnknownInt};
    if (!root.IsObject())
        throw std::runtime_error("Config JSON doesn't contain all necessary sections");
    // Below, and in Import, the results of member() for these keys are dereferenced without a null
    // test; this loop is what permits that.
    for (const char *key : required)
        if (member(root, key) == nullptr)
            throw std::runtime_error("Config JSON doesn't contain all necessary sections");

    requireString(*member(root, FolderFormat::kKeyHeader), quoted(FolderFormat::kKeyHeader));
    ConfigFiles files;
    files.header = resolveInFolder(folder, *member(root, FolderFormat::kKeyHeader), quoted(FolderFormat::kKeyHeader));
    requireUint32(*member(root, FolderFormat::kKeyUnknownInt), quoted(FolderFormat::kKeyUnknownInt));
    files.images = checkList(*member(root, FolderFormat::kKeyImages), FolderFormat::kKeyImages, folder);
    files.fonts = checkList(*member(root, FolderFormat::kKeyFonts), FolderFormat::kKeyFonts, folder);
    return files;
}

// The item bytes a section can take: its tables come first, and every item must lie within its 32-bit item
// addresses.
uint64_t itemSpace(const ConfigFiles &files)
{
    const uint64_t tables = SectionFormat::tableSize(0, files.images.size(), files.fonts.size());
    // The comparison keeps the unsigned subtraction from wrapping. When the tables alone fill the
    // section, 0 bytes are left and only empty item files still fit.
    return tables < SectionFormat::kMaxSectionSize ? SectionFormat::kMaxSectionSize - tables : 0;
}

// What the item files hold together, measured before anything is read: entries that all name one large file
// would otherwise be read into memory one copy each.
void checkItemSpace(const ConfigFiles &files)
{
    // Repeated paths count each time: three entries naming one 2 GiB file add up to 6 GiB and are
    // refused.
    uint64_t total = 0;
    for (const auto *list : {&files.images, &files.fonts})
        for (const fs::path &path : *list)
            total += sizeOfRegularFile(path);
    const std::string more = " bytes, more than the 4 GiB address space of a section";
    if (total > itemSpace(files))
        throw importError("Items claim " + std::to_string(total) + more);
}

// Reads an item file, which may take at most `spaceLeft` bytes (a file that grew since it was measured cannot be
// read in full).
void readItemFile(const fs::path &path, uint64_t &spaceLeft, std::vector<uint8_t> &data)
{
    switch (readImportFile(path, spaceLeft, data)) {
    // The caller's budget shrinks by what was read: with 100 bytes left, a 30-byte file leaves 70
    // for the next one.
    case ImportFileStatus::Read: spaceLeft -= data.size(); return;
    case ImportFileStatus::CannotOpen: throw std::runtime_error("Can't open file '" + path.string() + "'");
    case ImportFileStatus::NotRegular: throw notRegular(path);
    case ImportFileStatus::TooLarge:
    case ImportFileStatus::CannotRead: break;
    }
    throw std::runtime_error("Can't read file '" + path.string() + "'");
}

// Expects entries that checkList accepted and the paths it returned for them. Items are filled in
// place, so a throw at entry i leaves the earlier ones loaded.
void loadList(std::vector<ImageSection::Item> &items, const JsonValue &entries, const std::vector<fs::path> &files,
              const char *listKey, uint64_t &spaceLeft)
{
    items.resize(entries.Size());
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
        const JsonValue &entry = entries[i];
        ImageSection::Item &item = items[i];
        // Applies to both lists: an entry with "width" becomes a ZIP item wherever it stands,
        // which mirrors how exportList writes the key by kind.
        if (const JsonValue *width = member(entry, FolderFormat::kKeyWidth)) {
            const JsonValue *height = member(entry, FolderFormat::kKeyHeight);
            item.width = width->GetUint();
            // "height" is optional and counts as 0 when absent, whereas "type" is required once
            // "width" is there.
            item.height = height ? height->GetUint() : 0;
            const JsonValue *type = member(entry, FolderFormat::kKeyType);
            if (type == nullptr)
                throw std::logic_error("Import image section error. entry " + std::to_string(i) + " of " +
                                       quoted(listKey) + " has no " + quoted(FolderFormat::kKeyType));
            item.type = FolderFormat::pictureTypeCode(jsonString(*type));
            item.kind = ImageSection::ZIP;
        }
        readItemFile(files[i], spaceLeft, item.data);
    }
}

}  // namespace

int32_t ImageSection::Import(const fs::path &configFile)
{
    // File names in the configuration are relative to its own folder, not to the working
    // directory.
    const fs::path folder = configFile.parent_path();
    // Owns the JSON values that member() points into, so it has to outlive both loadList calls.
    const rapidjson::Document config = readConfig(configFile);
    const ConfigFiles files = checkConfig(config, folder);

    checkItemSpace(files);

    // The first change to the object. Errors up to this point leave it untouched; a later one,
    // such as a bad CSV, leaves it partly replaced.
    unknownInt = member(config, FolderFormat::kKeyUnknownInt)->GetUint();
    header = HeaderFromCsv(files.header);
    // Starts from the same limit that checkItemSpace compared with, and is passed by reference
    // through both calls, so that fonts get only what the images left.
    uint64_t spaceLeft = itemSpace(files);
    loadList(imageSections, *member(config, FolderFormat::kKeyImages), files.images, FolderFormat::kKeyImages,
             spaceLeft);
    loadList(ttfSections, *member(config, FolderFormat::kKeyFonts), files.fonts, FolderFormat::kKeyFonts, spaceLeft);
    return 0;
}
