/*
 * Exercises writing an ImageSection to a folder, as a JSON configuration, a header CSV and item
 * files under zip and ttf, and reading it back through the configuration. Export results are
 * compared as exact file contents, import results as a whole section or an exact error text, and
 * each test works in its own TempDir. Together the tests pin the order of the import: the
 * configuration is checked as a whole and the item files are measured before the section changes,
 * then unknown-int is stored, then the header CSV is read, then the items are filled.
 * sampleSection and kSampleConfig describe the same data and have to be changed together.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include "LimitedChild.h"

namespace fs = std::filesystem;

namespace {

// Holds the edge values on purpose: 4294967295 is the largest 32-bit number, the second image has
// no data, and its type 3 is one that export writes as "[Unknown] ". The twelfth number of a
// header record has no CSV column, so it is 0 here; another value would not survive the round
// trip.
ImageSection sampleSection()
{
    ImageSection section;
    section.unknownInt = 4294967295u;
    section.header = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, {4294967295u, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}};
    section.imageSections = {{ImageSection::ZIP, 640, 480, 7, bytesFromText("zip bytes")},
                             {ImageSection::ZIP, 4294967295u, 2, 3, {}}};
    section.ttfSections = {{ImageSection::TTF, 0, 0, 0, bytesFromText("font bytes")}};
    return section;
}

// The exact text expected for sampleSection, with four-space indents, a fixed member order and no
// line break at the end. The font entry has a file name alone, since width, height and type are
// written for ZIP items.
const std::string kSampleConfig = R"({
    "header": "theme_header.csv",
    "unknown-int": 4294967295,
    "image-sections": [
        {
            "file": "zip/0.zip",
            "width": 640,
            "height": 480,
            "type": "MULTICOLOR"
        },
        {
            "file": "zip/1.zip",
            "width": 4294967295,
            "height": 2,
            "type": "[Unknown] "
        }
    ],
    "ttf-sections": [
        {
            "file": "ttf/0.ttf"
        }
    ]
})";

TEST(ImageSectionExport, WritesExactFilesAndConfiguration)
{
    TempDir dir;
    EXPECT_EQ(sampleSection().Export(dir.path(), "theme"), 0);

    EXPECT_EQ(readText(dir / "theme_config.json"), kSampleConfig);
    EXPECT_EQ(readText(dir / "theme_header.csv"),
              "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n1,2,3,4,5,6,7,8,9,10,11\n"
              "4294967295,0,0,0,255,0,0,0,0,0,0\n");
    EXPECT_EQ(readText(dir / "zip/0.zip"), "zip bytes");
    // An item without data still gets its file, zero bytes long, because the configuration names
    // it and an import has to find it.
    EXPECT_TRUE(fs::exists(dir / "zip/1.zip"));
    EXPECT_EQ(fs::file_size(dir / "zip/1.zip"), 0u);
    EXPECT_EQ(readText(dir / "ttf/0.ttf"), "font bytes");
}

// The base name is put in front of "_config.json" and "_header.csv" as it is, so an empty one
// gives names that start with the underscore. Both subfolders are created even when no item goes
// into them.
TEST(ImageSectionExport, EmptySectionAndEmptyBaseName)
{
    TempDir dir;
    ImageSection().Export(dir.path(), "");
    EXPECT_TRUE(fs::is_directory(dir / "zip") && fs::is_directory(dir / "ttf"));
    EXPECT_EQ(readText(dir / "_config.json"), R"({
    "header": "_header.csv",
    "unknown-int": 0,
    "image-sections": [],
    "ttf-sections": []
})");
}

// The list decides the folder and the extension, the item's kind decides the members. The TTF item
// among the images therefore gets zip/0.zip but loses its 1, 2 and 4, while the ZIP item among the
// fonts gets ttf/0.ttf and keeps 3 and 4, with type 14 written as SUPERCOLOR.
TEST(ImageSectionExport, EntryMembersFollowTheItemKindNotTheList)
{
    TempDir dir;
    ImageSection section;
    section.imageSections = {{ImageSection::TTF, 1, 2, 4, bytesFromText("a")}};
    section.ttfSections = {{ImageSection::ZIP, 3, 4, 14, bytesFromText("b")}};
    section.Export(dir.path(), "m");
    EXPECT_EQ(readText(dir / "m_config.json"), R"({
    "header": "m_header.csv",
    "unknown-int": 0,
    "image-sections": [
        {
            "file": "zip/0.zip"
        }
    ],
    "ttf-sections": [
        {
            "file": "ttf/0.ttf",
            "width": 3,
            "height": 4,
            "type": "SUPERCOLOR"
        }
    ]
})");
}

TEST(ImageSectionExport, ReportsWhatCannotBeWritten)
{
    TempDir dir;
    // Export creates the zip and ttf subfolders, but not the target folder itself.
    EXPECT_THROW(sampleSection().Export(dir / "missing", "theme"), fs::filesystem_error);

    writeText(dir / "zip", "a file in the way");
    EXPECT_THROW(sampleSection().Export(dir.path(), "theme"), fs::filesystem_error);
    // Each obstacle is cleared before the next one is set up, otherwise export would stop at the
    // earlier one and the later message would never appear.
    fs::remove(dir / "zip");

    // A folder under the file's name makes creating the file fail. The CSV message ends with the
    // system's reason, the configuration message further down does not.
    fs::create_directory(dir / "theme_header.csv");
    const std::string csv = (dir / "theme_header.csv").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { sampleSection().Export(dir.path(), "theme"); }),
              "Export CSV error. file " + csv + " can't be created: Is a directory");
    fs::remove(dir / "theme_header.csv");

    fs::create_directory(dir / "theme_config.json");
    const std::string config = (dir / "theme_config.json").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { sampleSection().Export(dir.path(), "theme"); }),
              "file " + config + " can't be created");
    // No export in this test succeeded, yet the font file is there: a failed export can leave item
    // files behind.
    EXPECT_EQ(readText(dir / "ttf/0.ttf"), "font bytes");
}

TEST(ImageSectionImport, ReadsAnExportBack)
{
    TempDir dir;
    const ImageSection original = sampleSection();
    original.Export(dir.path(), "theme");

    ImageSection imported;
    // Five old images stand against two in the configuration, so the import has to shorten the
    // list and replace the old data rather than append to it.
    imported.imageSections.assign(5, {ImageSection::ZIP, 1, 1, 1, bytesFromText("surplus")});
    EXPECT_EQ(imported.Import(dir / "theme_config.json"), 0);

    // Type 3 is written as "[Unknown] ", so its number is not in the configuration and cannot be
    // recovered.
    ImageSection expected = original;
    expected.imageSections[1].type = 0;  // "[Unknown] " comes back as 0
    EXPECT_TRUE(sameSection(imported, expected));
}

// An entry updates the item already at its index. Without "width" the item keeps its kind and
// measures: image 0 stays ZIP with 7, 6, 4 and just gets data, while image 2 lies beyond the old
// list and shows a fresh item, TTF with zeros. With "width" the item becomes ZIP, as the font
// entry does.
TEST(ImageSectionImport, FillsItemsEntryByEntry)
{
    TempDir dir;
    writeText(dir / "h.csv", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n");
    writeText(dir / "a", "A");
    writeText(dir / "b", "B");
    writeText(dir / "c", "C");
    // Member order is free and unknown members such as "extra" and "comment" are skipped. Of two
    // members with the same name the first counts: "b" is read, and a file called "ignored" does
    // not exist here.
    writeText(dir / "cfg.json", R"({"extra": true, "ttf-sections": [{"file": "c", "width": 5, "type": "MONOCHROME"}],
        "image-sections": [{"file": "a"}, {"file": "b", "file": "ignored", "width": 9, "height": 8, "type": "SUPERCOLOR"},
                           {"file": "a", "comment": 1}],
        "unknown-int": 3, "header": "h.csv"})");

    ImageSection section;
    section.imageSections = {{ImageSection::ZIP, 7, 6, 4, {}}};
    section.ttfSections = {{ImageSection::TTF, 1, 99, 7, {}}};  // a missing "height" must reset 99
    section.Import(dir / "cfg.json");

    EXPECT_EQ(section.unknownInt, 3u);
    // ASSERT ends the test on a wrong size, so the indexing below cannot run past the end of the
    // list.
    ASSERT_EQ(section.imageSections.size(), 3u);
    EXPECT_TRUE(sameItem(section.imageSections[0], {ImageSection::ZIP, 7, 6, 4, bytesFromText("A")}));
    EXPECT_TRUE(sameItem(section.imageSections[1], {ImageSection::ZIP, 9, 8, 14, bytesFromText("B")}));
    EXPECT_TRUE(sameItem(section.imageSections[2], {ImageSection::TTF, 0, 0, 0, bytesFromText("A")}));
    ASSERT_EQ(section.ttfSections.size(), 1u);
    EXPECT_TRUE(sameItem(section.ttfSections[0], {ImageSection::ZIP, 5, 0, 4, bytesFromText("C")}));
}

// Shared end of the messages about names that leave the folder. The part before it quotes the name
// as the configuration spells it, not the resolved path.
const std::string kOutside = " must be relative and stay inside the configuration's folder";

// Names may lead into subfolders, back out of them and through links, as long as they end inside the folder.
TEST(ImageSectionImport, NamesResolveInsideTheFolder)
{
    TempDir dir;
    fs::create_directories(dir / "cfg" / "zip");
    writeText(dir / "cfg" / "h.csv",
              "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n1,2,3,4,5,6,7,8,9,10,11\n");
    writeText(dir / "cfg" / "a", "A");
    // A relative link target counts from the link's own folder, so cfg/zip/link leads to
    // cfg/zip/../a, which is cfg/a.
    fs::create_symlink("../a", dir / "cfg" / "zip" / "link");
    // "../cfg/a" steps out of the folder and back in. A check that refused every ".." would fail
    // here; what counts is where the name ends.
    writeText(dir / "cfg" / "cfg.json", R"({"header": "zip/../h.csv", "unknown-int": 3,
        "image-sections": [{"file": "zip/link"}], "ttf-sections": [{"file": "../cfg/a"}]})");
    ImageSection section;
    ASSERT_EQ(section.Import(dir / "cfg" / "cfg.json"), 0);
    ASSERT_EQ(section.header.size(), 1u);
    EXPECT_EQ(section.header[0].palette, 11);
    ASSERT_EQ(section.imageSections.size(), 1u);
    EXPECT_EQ(section.imageSections[0].data, bytesFromText("A"));
    ASSERT_EQ(section.ttfSections.size(), 1u);
    EXPECT_EQ(section.ttfSections[0].data, bytesFromText("A"));
}

// The json member is the whole configuration text and message the complete error expected for it;
// fault labels the case in the output when a check fails.
struct BadConfig {
    const char *fault;
    std::string json;
    std::string message;
};

// Neither h.csv nor "a" is ever created, so an import that opened files before checking the whole
// configuration would report those instead. In the case "file missing", entry 0 names the absent
// "a", yet the error must be about entry 1.
TEST(ImageSectionImport, RejectsBadConfigurationsBeforeChangingAnything)
{
    const std::string typeError = "Import image section error. ";
    const std::string sections = "Config JSON doesn't contain all necessary sections";
    // Leaves out the braces and "image-sections"; the cases built on it add both, so that this
    // list is the one thing that varies.
    const std::string valid = R"("header": "h.csv", "unknown-int": 1, "ttf-sections": [])";
    const std::vector<BadConfig> cases = {
        {"root is an array", "[]", sections},
        {"member missing", R"({"header": "h.csv", "unknown-int": 1, "image-sections": []})", sections},
        {"header not a string", R"({"header": 5, "unknown-int": 1, "image-sections": [], "ttf-sections": []})",
         typeError + "\"header\" is not a string"},
        {"unknown-int negative", R"({"header": "h", "unknown-int": -1, "image-sections": [], "ttf-sections": []})",
         typeError + "\"unknown-int\" is not an integer from 0 to 4294967295"},
        {"unknown-int too big",
         R"({"header": "h", "unknown-int": 4294967296, "image-sections": [], "ttf-sections": []})",
         typeError + "\"unknown-int\" is not an integer from 0 to 4294967295"},
        {"unknown-int a string", R"({"header": "h", "unknown-int": "1", "image-sections": [], "ttf-sections": []})",
         typeError + "\"unknown-int\" is not an integer from 0 to 4294967295"},
        {"list not an array", "{" + valid + R"(, "image-sections": {}})",
         typeError + "\"image-sections\" is not an array"},
        {"entry not an object", "{" + valid + R"(, "image-sections": ["zip/0.zip"]})",
         typeError + "entry 0 of \"image-sections\" is not an object"},
        {"file missing", "{" + valid + R"(, "image-sections": [{"file": "a"}, {"width": 1, "type": "X"}]})",
         typeError + "entry 1 of \"image-sections\" has no \"file\""},
        {"file not a string", "{" + valid + R"(, "image-sections": [{"file": 0}]})",
         typeError + "\"file\" of entry 0 of \"image-sections\" is not a string"},
        {"width fractional", "{" + valid + R"(, "image-sections": [{"file": "a", "width": 1.5, "type": "X"}]})",
         typeError + "\"width\" of entry 0 of \"image-sections\" is not an integer from 0 to 4294967295"},
        {"height too big",
         "{" + valid + R"(, "image-sections": [{"file": "a", "width": 1, "height": 4294967296, "type": "X"}]})",
         typeError + "\"height\" of entry 0 of \"image-sections\" is not an integer from 0 to 4294967295"},
        {"type a number", "{" + valid + R"(, "image-sections": [{"file": "a", "width": 1, "type": 7}]})",
         typeError + "\"type\" of entry 0 of \"image-sections\" is not a string"},
        {"header outside the folder",
         R"({"header": "../h.csv", "unknown-int": 1, "image-sections": [], "ttf-sections": []})",
         typeError + "\"header\": file name '../h.csv'" + kOutside},
        {"absolute file", "{" + valid + R"(, "image-sections": [{"file": "/etc/passwd"}]})",
         typeError + "\"file\" of entry 0 of \"image-sections\": file name '/etc/passwd'" + kOutside},
        {"file climbing out", "{" + valid + R"(, "image-sections": [{"file": "zip/../../x.zip"}]})",
         typeError + "\"file\" of entry 0 of \"image-sections\": file name 'zip/../../x.zip'" + kOutside},
        {"font through a link out",
         R"({"header": "h.csv", "unknown-int": 1, "image-sections": [], "ttf-sections": [{"file": "out.ttf"}]})",
         typeError + "\"file\" of entry 0 of \"ttf-sections\": file name 'out.ttf'" + kOutside},
    };
    TempDir dir;
    // The name out.ttf has no ".." and no leading slash, so only following the link shows that it
    // ends outside the folder.
    std::filesystem::create_symlink("/etc/passwd", dir / "out.ttf");
    const ImageSection original = sampleSection();
    for (const BadConfig &c : cases) {
        writeText(dir / "cfg.json", c.json);
        // A fresh copy for each case keeps a change made by one case from spilling into the next.
        ImageSection section = original;
        EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(dir / "cfg.json"); }), c.message) << c.fault;
        EXPECT_TRUE(sameSection(section, original)) << c.fault;
    }
}

TEST(ImageSectionImport, DeepNestingAndStrayBytesAfterTheDocument)
{
    TempDir dir;
    writeText(dir / "h.csv", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n");
    // The closing brace is missing so that a further member can be added before it, or stray bytes
    // after it.
    const std::string valid = R"({"header": "h.csv", "unknown-int": 7, "image-sections": [], "ttf-sections": [])";
    const std::string deep(1000000, '[');
    const std::string cfg = (dir / "cfg.json").string();

    // Nesting this deep overflowed the call stack of a recursive parser.
    writeText(cfg, deep);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection().Import(cfg); }), "file " + cfg + " is not a valid JSON");
    // The same depth with every bracket closed is valid JSON. Import does not use "note", so it
    // has to get over the nested value and still take the 7.
    writeText(cfg, valid + R"(, "note": )" + deep + std::string(deep.size(), ']') + "}");
    ImageSection section;
    EXPECT_EQ(section.Import(cfg), 0);
    EXPECT_EQ(section.unknownInt, 7u);

    // A NUL byte is never part of a JSON text; the parser must not take it for the end of the input.
    writeText(cfg, valid + "}" + std::string(1, '\0') + "garbage");
    // The NUL was added as std::string(1, '\0') because in a plain literal it would end the
    // string, and the garbage behind it would never reach the file.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection().Import(cfg); }), "file " + cfg + " is not a valid JSON");
}

// One section goes through failures in the order of the import steps, which shows how far each
// gets. Failing to open, read or parse the configuration changes nothing; later failures leave the
// section partly updated.
TEST(ImageSectionImport, ReportsUnreadableFilesAtTheirStep)
{
    TempDir dir;
    ImageSection section = sampleSection();
    const ImageSection original = section;

    const std::string missing = (dir / "missing.json").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(missing); }), "file " + missing + " can't be created");
    // A folder opens like a file but cannot be read as one.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(dir.path()); }),
              "file " + dir.path().string() + " can't be created");
    if (fs::exists("/proc/self/mem")) {  // opens, but reading its first page fails
        EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import("/proc/self/mem"); }),
                  "file /proc/self/mem can't be read");
    }
    for (const std::string text : {"", "{\"a\": 1,}", "{} {}", "// note\n{}"}) {
        writeText(dir / "cfg.json", text);
        EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(dir / "cfg.json"); }),
                  "file " + (dir / "cfg.json").string() + " is not a valid JSON")
            << text;
    }
    EXPECT_TRUE(sameSection(section, original));

    writeText(dir / "h.csv", "Width\n");
    writeText(dir / "cfg.json", R"({"header": "h.csv", "unknown-int": 9, "image-sections": [], "ttf-sections": []})");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(dir / "cfg.json"); }).rfind("Import CSV error. ", 0),
              0u);
    // The failed import has already changed unknown-int from 4294967295 to 9, because it is stored
    // before the CSV is read, while the old header records are still in place.
    EXPECT_EQ(section.unknownInt, 9u);
    EXPECT_EQ(section.header.size(), original.header.size());

    // Replaces the broken CSV with one that has just the column names, so the next import gets
    // past the header and reaches the items.
    ImageSection::HeaderToCsv({}, dir / "h.csv");
    writeText(
        dir / "cfg.json",
        R"({"header": "h.csv", "unknown-int": 9, "image-sections": [{"file": "nothing.zip"}], "ttf-sections": []})");
    const std::string item = (dir / "nothing.zip").string();
    EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(dir / "cfg.json"); }), "Can't open file '" + item + "'");

    writeText(dir / "cfg.json", R"({"header": "h.csv", "unknown-int": 9,
        "image-sections": [{"file": "nothing.zip", "width": 3, "height": 4}], "ttf-sections": []})");
    // An entry with "width" but no "type" ends in a logic_error before its file is opened;
    // otherwise the absent nothing.zip would give the runtime_error seen above. Width and height
    // have been stored by then.
    EXPECT_THROW(section.Import(dir / "cfg.json"), std::logic_error);
    ASSERT_EQ(section.imageSections.size(), 1u);
    EXPECT_EQ(section.imageSections[0].width, 3u);
    EXPECT_EQ(section.imageSections[0].height, 4u);
}

// A full disk half-way through an export over an earlier one: the earlier configuration is gone before anything
// is written and every file is written whole, so the folder, holding files of both exports, no longer imports.
TEST(ImageSectionExport, FailureHalfWayLeavesNoConfiguration)
{
    TempDir dir;
    ImageSection section = sampleSection();
    section.Export(dir.path(), "theme");
    // The new data of 1000 bytes exceeds the limit of 500 set below. The header CSV stays under it
    // with 54 + 24 + 33 = 111 bytes, so the export fails at the first item.
    section.imageSections[0].data.assign(1000, 'n');
    const std::string config = (dir / "theme_config.json").string();
    const std::string failing = (dir / "zip" / "0.zip").string();
    EXPECT_EQ(testsupport::runInLimitedChild(
                  testsupport::ChildLimits::fileSizeOf(500),
                  [&] { return errorOf<std::runtime_error>([&] { section.Export(dir.path(), "theme"); }); }),
              "file " + failing + " can't be written");
    EXPECT_FALSE(fs::exists(config));
    EXPECT_EQ(readText(failing), "zip bytes");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"theme_header.csv", "ttf", "zip"}));
    EXPECT_EQ(errorOf<std::runtime_error>([&] { ImageSection().Import(config); }),
              "file " + config + " can't be created");
}

// Only regular files are imported, whatever a folder from outside holds; a pipe must not block the import.
TEST(ImageSectionImport, RefusesWhatIsNoRegularFile)
{
    TempDir dir;
    // The expected messages contain full paths, so the folder is taken with its links resolved.
    const fs::path folder = fs::canonical(dir.path());
    writeText(folder / "h.csv", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n");
    writeText(folder / "a.zip", "A");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // The message has to name the link that was passed in, not the device behind it.
    fs::create_symlink("/dev/zero", folder / "zero.json");
    const std::string prefix = "Import image section error. ";
    const std::string fifo = (folder / "fifo").string();

    struct Case {
        const char *what;
        fs::path config;
        std::string text;  // written to the configuration when not empty
        std::string error;
    };
    std::vector<Case> cases = {
        {"item is a pipe", folder / "cfg.json",
         R"({"header": "h.csv", "unknown-int": 1, "image-sections": [{"file": "a.zip"}, {"file": "fifo"}],
             "ttf-sections": []})",
         prefix + fifo + " is not a regular file"},
        {"header CSV is a pipe", folder / "cfg.json",
         R"({"header": "fifo", "unknown-int": 1, "image-sections": [], "ttf-sections": []})",
         "Import CSV error. " + fifo + " is not a regular file"},
        {"configuration is a pipe", folder / "fifo", "", prefix + fifo + " is not a regular file"},
        {"configuration links to /dev/zero", folder / "zero.json", "",
         prefix + (folder / "zero.json").string() + " is not a regular file"},
    };
    // Files under /proc exist on Linux only. They report a size of 0 although reading them yields
    // text.
    if (fs::exists("/proc/self/status"))
        cases.push_back({"configuration is a /proc file", "/proc/self/status", "",
                         prefix + "/proc/self/status is not a regular file"});

    const testsupport::Watchdog watchdog(30);
    for (const Case &c : cases) {
        // Cases without text use what is already at the path. Writing there would be wrong:
        // opening a pipe for writing waits for a reader, and none exists.
        if (!c.text.empty())
            writeText(c.config, c.text);
        ImageSection section;
        EXPECT_EQ(errorOf<std::runtime_error>([&] { section.Import(c.config); }), c.error) << c.what;
    }
}

// The item files are measured before anything is read: entries that all name one large file would otherwise be
// read into memory one copy each. A sparse file stands in for a large one; the import runs with a bounded address
// space, in which reading it would fail.
TEST(ImageSectionImport, ItemFilesAreMeasuredBeforeAnythingIsRead)
{
    TempDir dir;
    writeText(dir / "h.csv", "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n");
    writeText(dir / "big.zip", "");
    // Each entry claims 1 GiB. The four images alone make exactly 4294967296 bytes, and the font
    // entry brings the sum to 5368709120, so the total has to run over both lists to go beyond 4
    // GiB.
    fs::resize_file(dir / "big.zip", uint64_t{1} << 30);
    const std::string entry = R"({"file": "big.zip"})";
    writeText(dir / "cfg.json", R"({"header": "h.csv", "unknown-int": 7, "image-sections": [)" + entry + "," + entry +
                                    "," + entry + "," + entry + R"(], "ttf-sections": [)" + entry + "]}");
    // Packs two results into the one string that is handed back: the error text, or a note that
    // the section was touched. A new section has unknown-int 0 and the configuration says 7, so
    // any other value than 0 means that storing had begun.
    const auto importError = [&] {
        ImageSection section;
        const std::string error = errorOf<std::runtime_error>([&] { section.Import(dir / "cfg.json"); });
        return section.unknownInt == 0 ? error : "changed the section";
    };
    EXPECT_EQ(
        testsupport::runInLimitedChild(testsupport::ChildLimits::addressSpaceGrowthOf(uint64_t{1} << 30), importError),
        "Import image section error. Items claim 5368709120 bytes, more than the 4 GiB address space of a "
        "section");
}

}  // namespace
