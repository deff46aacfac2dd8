#pragma once
// The image section of a cluster theme: a table of screen-object records, a list of image items
// (zip archives holding one EIF picture each) and a list of TrueType font items, all in one
// little-endian blob that locates item bytes through "~mem/0x<address>-<size>.<ext>" names.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ImageSection {
public:
    enum enResType : uint8_t { TTF = 0, ZIP = 1 };

    // One object of the theme; the in-memory layout is the blob layout, so runs of records are
    // copied as one block.
    struct HeaderRecord {
        uint32_t width, height, x, y;
        uint8_t type, zIndex, intensity, r, g, b, palette, reserved;
    };

    struct Item {
        enResType kind;
        uint32_t width;
        uint32_t height;
        uint8_t type;
        std::vector<uint8_t> data;
    };

    // Item addresses in the blob are byte offsets plus this base.
    static constexpr uint32_t ITEM_ADDRESS_BASE = 0x02400000;

    uint32_t unknownInt = 0;
    std::vector<HeaderRecord> header;
    std::vector<Item> imageSections;
    std::vector<Item> ttfSections;

    // Replaces the whole content with that of `blob`. Throws std::runtime_error
    // "Parse image section error. <what>" when the blob is shorter than its counts imply or an item
    // lies outside it, "header name not contain actual size!" for a name without a size,
    // std::invalid_argument / std::out_of_range ("stoul") for unreadable or over-32-bit numbers, and
    // "Image section error. Items claim <n> bytes from a section of <m> bytes" when the items' sizes
    // together exceed 8 times the blob's size plus 64 MiB (descriptors may name the same bytes, and
    // each item is a copy of its own). Every item is located before anything is copied; after a
    // failure the object is as it was.
    void Parse(const std::vector<uint8_t> &blob);

    // Reads the file with FTUtils::fileToVector and parses it; both functions' errors propagate.
    void ParseFile(const std::filesystem::path &path);

    // Number of items in the list of `kind`; 0 for any other kind.
    int32_t GetItemsCount(enResType kind) const;

    // Copies the data of item `index` of the list of `kind` into `out` and returns 0; returns -1 and
    // leaves `out` untouched for any other kind or an index beyond the list.
    int32_t GetItemData(enResType kind, uint32_t index, std::vector<uint8_t> &out) const;

    // Copies the bytes that item name `name` designates in `blob` into `out`. `name` must be
    // NUL-terminated. Throws like Parse.
    static void GetItemData(const std::vector<uint8_t> &blob, const char *name, std::vector<uint8_t> &out);

    // Replaces item `index` of the list of `kind`: the data, and for ZIP also width, height and type.
    // Returns 0; returns -1 and changes nothing for an index beyond the list. Any other kind changes
    // nothing and returns 0. The item's kind is never changed.
    int32_t ReplaceItem(enResType kind, uint32_t index, const std::vector<uint8_t> &data, uint32_t width,
                        uint32_t height, uint8_t type);

    // Serialises the object into `out` (its previous content is discarded); returns 0. Items of
    // `imageSections` get image descriptors and those of `ttfSections` font descriptors, whatever
    // their kind. Throws std::runtime_error for an item too large to be named or a section beyond
    // the 32-bit address space.
    int32_t SaveToVector(std::vector<uint8_t> &out) const;

    // Serialises the object into the file at `path`; returns 0. The errors of SaveToVector and
    // FTUtils::bufferToFile propagate.
    int32_t SaveToFile(const std::filesystem::path &path) const;

    // Writes `records` as the header-records CSV file at `path`, replacing it atomically (a failure
    // leaves it as it was). Throws std::runtime_error "Export CSV error. file <path> can't be created:
    // <reason>" or "... can't be written: <reason>", with the system's reason.
    static void HeaderToCsv(const std::vector<HeaderRecord> &records, const std::filesystem::path &path);

    // The text HeaderToCsv writes. Never fails.
    static std::string HeaderToCsvText(const std::vector<HeaderRecord> &records);

    // Reads a header-records CSV file. Only a regular file is read (links followed, never blocking on
    // a pipe). Throws std::runtime_error "Import CSV error. <reader message>", or "Import CSV error.
    // <path> is not a regular file" for a pipe, device or socket and for a file that holds more than
    // its size on record (a /proc file).
    static std::vector<HeaderRecord> HeaderFromCsv(const std::filesystem::path &path);

    // Reads header records from the `size` bytes of CSV text at `data` exactly as HeaderFromCsv reads
    // a file's bytes, with the same messages; `name` stands for the file's name in them.
    static std::vector<HeaderRecord> HeaderFromCsvText(const char *data, size_t size, const std::string &name);

    // Writes the subfolders "zip" and "ttf", <baseName>_header.csv and <baseName>_config.json into the
    // existing `folder`; returns 0. The configuration of an earlier export of that name is removed first
    // and the new one written last, every file replaced as a whole, so a failed export leaves no
    // configuration behind. The item files are made durable together (one sync) before the configuration
    // is written. Throws std::filesystem::filesystem_error when a subfolder cannot be created and
    // std::runtime_error when a file cannot be created or written ("file <path> can't be created" /
    // "... can't be written", "files of the export in <folder> can't be written: <reason>" when the sync
    // fails, or HeaderToCsv's errors).
    int32_t Export(const std::filesystem::path &folder, const std::string &baseName) const;

    // Fills the object from a folder written by Export, given the path of its configuration file;
    // returns 0. The configuration and every file it names must be regular files (links followed),
    // and the item files together must fit a section's 4 GiB of item addresses, which is checked
    // before anything is read. Throws std::runtime_error for an unreadable or invalid configuration
    // ("Import image section error. <what>" for values of the wrong type or range, for file names
    // that are absolute or lead out of the configuration's folder, for "<path> is not a regular file"
    // and for "Items claim <n> bytes, more than the 4 GiB address space of a section"), the CSV
    // reader's errors, "Can't open file '<path>'" / "Can't read file '<path>'" for an item file, and
    // std::logic_error for a picture entry without "type" (a "type" that is not a string is a runtime
    // error like the other wrong types). A failure leaves what was already assigned.
    int32_t Import(const std::filesystem::path &configFile);
};
