/*
 * Holds the tool's commands as data: one row per command with its help texts, the arguments it
 * accepts and the function that runs it, plus a second small table for words that several commands
 * share. A lookup by name returns a pointer into one of these tables; the row's ArgSpec is what
 * parseArgs checks the words against, and its run function takes the ParsedArgs that result. Both
 * tables are built on first use and stay unchanged until the program ends, so the pointers stay
 * valid. The help texts are plain strings that nothing compares with the rows or the functions, so
 * a change to an option has to be made in each place.
 */
#include "Command.h"

namespace clustertool {

namespace {

// Short form for the rows below. No word count can exceed the largest size_t, so the upper check
// in parseArgs never fails for a row that uses it.
constexpr size_t kAny = ArgSpec::kUnlimited;

// The adjacent literals join into one string with nothing between them, so each line has to carry
// its own "\n"; without it two lines of help would run together. A lone "\n" makes the blank line
// before the options.
const char *const kInfoHelp =
    "Shows the header checksum entry, the content length, the reader's warning lines, every entry of\n"
    "the header (name = value), the data format (data_format_identifier: plain, or 0x10, LZSS\n"
    "compression), the signature entries the header holds, every section (index, address, stored\n"
    "length, for a compressed section its decompressed size, stored CRC-16 and whether it matches:\n"
    "over the decompressed data or, as some writers compute it, over the stored bytes), the counts of\n"
    "the image section (objects, pictures by type, fonts, unknownInt) and every picture whose descriptor\n"
    "disagrees with the picture in its archive (only the pictures' headers are read). The data of a\n"
    "section in a format this version cannot read is not checked.\n"
    "\n"
    "  --json   print one JSON document instead of text\n";

// There is no options paragraph because the row's flag and value lists are both empty: "verify
// FILE.vbf --json" ends in UsageError, status 2, which a script can tell from the status 1 of a
// file with problems.
const char *const kVerifyHelp =
    "Checks that the file opens, that every section's data can be read (plain, or LZSS-compressed) and\n"
    "its stored CRC-16 matches (for a compressed section over the decompressed data or over the stored\n"
    "bytes), that section 1 parses as an image section, that every picture decodes (pictures above 32\n"
    "megapixels are refused unread) and that every picture's descriptor in the image section gives the\n"
    "width, height and type of the picture in its archive. Exits with 0 when all is well, else with 1\n"
    "and one line per problem.\n";

// The backslash before xNN is doubled so that the help shows it literally. A single one would
// start a hexadecimal escape, and N is not a hexadecimal digit, so the file would not compile.
const char *const kPicturesHelp =
    "Lists every picture: index, member name, type, width, height and palette checksum\n"
    "(0x0000 for pictures without a palette). In the table, control characters of a name are shown\n"
    "as \\xNN.\n"
    "\n"
    "  --json   print one JSON array instead of text\n";

// --png is a flag, so it takes no value: parseArgs refuses "--png=1" as an unknown option, and in
// "--png 1" the 1 counts as one more positional argument, which exceeds the two allowed.
const char *const kExportPicturesHelp =
    "Writes every picture into DIR (created when missing) under the name the editor's export gives it:\n"
    "the member name with the extension .bmp (or .png). Folder parts of a name become subfolders;\n"
    "\"..\", \".\" and root parts are dropped, so nothing is written outside DIR. A picture that cannot be\n"
    "written is reported with its reason and the others are still written; the exit status is then 1.\n"
    "Pictures whose file a later picture shares (names that differ only in their extension) are skipped\n"
    "and counted apart: the file holds the last of them. Nothing is written through a symbolic link\n"
    "inside DIR, nor into a pipe, device or other non-regular file at a picture's name: such a picture\n"
    "is reported as not written.\n"
    "\n"
    "  --png    write PNG files instead of BMP files\n";

const char *const kFontsHelp =
    "Lists every font item of the image section: index, size in bytes, whether it parses as a single\n"
    "TrueType or OpenType font, its number of glyphs and its family and style names (from the font's\n"
    "name table). A font that does not parse is shown with the reason. Each font is examined in a\n"
    "separate process, so a font that crashes or hangs the font parser is reported, not fatal.\n"
    "\n"
    "  --json   print one JSON array instead of text\n";

// The two statuses tell a script different things: the refusal with 2 comes before anything is
// written, while 1 for a font that failed can leave the other fonts in DIR.
const char *const kExportFontsHelp =
    "Writes every font item into DIR (created when missing) as <index>.ttf, byte for byte. Each file\n"
    "is written whole or not at all; nothing is written through a symbolic link inside DIR, and a file\n"
    "that would be THEME.vbf itself makes the command refuse before writing anything (exit status 2).\n"
    "A font that cannot be written is reported and the others are still written; the exit status is\n"
    "then 1.\n";

// INDEX is a positional argument, so the parser hands it on as unchecked text. One beginning with
// "-", such as "-1", never gets that far: it is refused as an unknown option unless "--" stands
// before it.
const char *const kReplaceFontHelp =
    "Puts the TrueType or OpenType font FONT.ttf in place of font INDEX (counted from 0, see fonts) and\n"
    "writes the theme to OUT.vbf (which may be THEME.vbf itself, but not FONT.ttf: exit status 2). A\n"
    "file that does not parse as a single TrueType or OpenType font, or is larger than 32 MiB, is\n"
    "refused with the reason and nothing is written.\n";

// The ArgSpec can demand at least four words but not complete pairs: "FILE.vbf OUT.vbf a a.png b"
// has five words and passes parseArgs, so the pairing is left to the command. In a POSIX shell a
// word such as #12 must be quoted, because an unquoted # at the start of a word begins a comment.
const char *const kReplaceHelp =
    "Replaces pictures and writes the theme to OUT.vbf (which may be FILE.vbf itself). PICTURE is a\n"
    "member name or \"#\" followed by an index; IMAGE a BMP or PNG file of exactly the picture's size.\n"
    "Pictures that shared a palette with a replaced one get a new common palette, as the editor's Save\n"
    "does. An IMAGE is measured from its header before it is decoded: it must be a regular file no\n"
    "larger than its picture can be, and a PNG's image data no larger than its header allows. OUT.vbf\n"
    "must not be an IMAGE (exit status 2).\n";

// The output comes last here, after DIR, whereas replace takes OUT.vbf second because its pairs
// may repeat without end. The synopsis in the row has to show the same order as this text.
const char *const kImportPicturesHelp =
    "Replaces every picture whose exported file (see export-pictures; a PNG file wins over a BMP file)\n"
    "is in DIR and differs in pixels from the current picture, writes the theme to OUT.vbf (which may\n"
    "be FILE.vbf itself) and prints how many pictures were replaced. A file that cannot be used (wrong\n"
    "size, with both sizes; unreadable) is reported, and by default fails the whole command before\n"
    "anything is written. What a picture's type could not keep of its file is said per file, as replace\n"
    "says it (\"pics/gauge_05.bmp: Converted to 8-bit gray\").\n"
    "A file that several pictures are exported to (names that differ only in their extension) belongs to\n"
    "the last of them, whose picture the export left in it. Only regular files that lie inside DIR\n"
    "(links inside it are followed) are read; anything else at a picture's name (a link out of DIR, a\n"
    "looping link, a pipe or device) is skipped and listed. OUT.vbf must not be a file read from DIR\n"
    "(exit status 2).\n"
    "\n"
    "  --keep-going   apply the files that could be used and write OUT.vbf all the same; the exit\n"
    "                 status is still 1 when a file could not be used\n";

const char *const kObjectsExportHelp =
    "Writes the objects table (the image section's header records) as a CSV file. OUT.csv must not be\n"
    "FILE.vbf (exit status 2).\n";

const char *const kObjectsImportHelp =
    "Replaces the objects table by the records of a CSV file and writes the theme to OUT.vbf (which may\n"
    "be FILE.vbf itself, but not IN.csv: exit status 2).\n";

// The extent is a sum per object, not the largest X plus the largest Width. With objects at X 10,
// Width 20 and X 5, Width 40 the sums are 30 and 45, so the default canvas is 45 wide. The
// intervals are half-open: the second object fills columns 5 to 44, the last column of that
// canvas. The floor of 1 x 1 covers a table that is empty or holds only objects without extent at
// the origin.
const char *const kRenderLayoutHelp =
    "Draws the objects table as the screen it describes and writes it as an RGBA PNG file. The canvas is\n"
    "W x H; by default the smallest that holds every object (the largest X+Width by the largest\n"
    "Y+Height, at least 1 x 1). Every pixel starts opaque black. Objects are painted in ascending Z-index,\n"
    "objects of equal Z-index in table order (a later row on top); each fills [X, X+Width) x [Y, Y+Height),\n"
    "clipped to the canvas, with its colour (R, G, B) at full opacity: no outlines, no text, no blending.\n"
    "An object of width or height 0 draws nothing. A canvas side above 16384, or a canvas too large to\n"
    "write as PNG (16384 x 16384), is refused before it is drawn and nothing is written. OUT.png may not\n"
    "be THEME.vbf. No picture is decoded.\n"
    "\n"
    "  --width W    canvas width in pixels (default: the objects' extent)\n"
    "  --height H   canvas height in pixels (default: the objects' extent)\n"
    "  --json       also print the canvas size and, per object (rows counted from 0), whether it is\n"
    "               visible: whether it draws at least one pixel on the canvas, even if later objects\n"
    "               cover it\n";

const char *const kVbfExportHelp =
    "Unpacks the VBF container into DIR (created when missing): the ASCII header, one data file per\n"
    "section and <file name>_config.json. A file it would write that is FILE.vbf (through a link, say)\n"
    "makes it refuse before writing anything (exit status 2).\n";

// Unlike section-import, this command takes no existing VBF file: the configuration and the files
// it names are the whole input, which is why its row accepts two arguments and not three.
const char *const kVbfImportHelp =
    "Rebuilds a VBF container from a folder written by vbf-export, given its configuration file, and\n"
    "writes it with fresh checksums to OUT.vbf, which must be neither the configuration nor a file it\n"
    "names (exit status 2). When the header names LZSS compression (data_format_identifier 0x10), each\n"
    "section's CRC-16 is computed over its decompressed data; a header naming a data format this\n"
    "version cannot read is refused, since no CRC-16 of such data can be computed.\n";

// BASENAME is the one optional positional argument in the table that does not repeat, hence the
// row's minimum of 2 and maximum of 3. An omitted one shows only in the size of
// ParsedArgs::positional, so that has to be looked at before the third word is read.
const char *const kSectionExportHelp =
    "Unpacks the image section (section 1) into DIR (created when missing): zip/ with the picture\n"
    "archives, ttf/ with the fonts, BASENAME_header.csv and BASENAME_config.json. BASENAME defaults to\n"
    "the VBF file's name without its extension. A file it would write that is FILE.vbf makes it refuse\n"
    "before writing anything (exit status 2).\n";

const char *const kSectionImportHelp =
    "Rebuilds the image section from a folder written by section-export, given its configuration file,\n"
    "puts it into FILE.vbf as section 1 and writes the result to OUT.vbf (which may be FILE.vbf itself, but\n"
    "neither the configuration nor a file it names: exit status 2).\n";

// The defaults and the range quoted here are only text. The ArgSpec holds the names of the value
// options but no defaults or limits, so changing a number where the option is read leaves this
// help as it was until it is edited too.
const char *const kSampleHelp =
    "Writes a sample theme made by the theme core's generator; the same seed gives the same bytes. The\n"
    "fonts are real ones, read from the Debian package fonts-dejavu-core (DejaVu Sans, DejaVu Serif\n"
    "Bold, DejaVu Sans Mono, ...).\n"
    "\n"
    "  --pictures N   number of pictures (default 300)\n"
    "  --fonts N      number of fonts, 0 to 100 (default 3)\n"
    "  --seed S       seed of the generator\n"
    "  --lzss         store every section LZSS-compressed (data format 0x10)\n"
    "  --signed       give the header the entries of a signed file\n";

// Status 1 means "different" here, not "failed", so a caller cannot treat it as an error as it
// would for other commands. Status 2 covers an unreadable file as well as a bad command line. The
// numbering depends on the output: the object shown as row 1 in the text is row 0 in the JSON
// document.
const char *const kDiffHelp =
    "Compares the theme in B.vbf with the one in A.vbf and prints one line per difference, then a\n"
    "summary: header lines (the checksum value and the byte-count comment left out), sections other\n"
    "than the image section (by address: added, removed, changed in length, CRC-16 or data), objects\n"
    "by row and field (numbered from 1 as in the Objects table), pictures by index (name, type, size\n"
    "and decoded pixels; a picture stored differently with the same pixels only counts as\n"
    "re-encoded; a descriptor that disagrees with its picture in one theme only is a descriptor\n"
    "problem), fonts by index and bytes, and the image section's unknownInt. Exits with 0 when the\n"
    "themes are the same, 1 when they differ, 2 when a file cannot be opened or unpacked.\n"
    "\n"
    "  --json   print one JSON document instead of text (rows and indices from 0, header lines from 1)\n";

// This text belongs to the group "mod", not to a command, and the help of mod create and mod info
// sends the reader here for the format. It has to follow any change to the manifest's fields or
// limits. An example of the conflict rule for objects: with "from" 10 and "to" 20, a target value
// of 10 is changed, 20 already has the new value, and 15 is a conflict.
const char *const kModHelp =
    "A mod package holds only what a modded theme changes against its stock theme, so that a mod can be\n"
    "shared without the firmware and applied to another software version of the same cluster.\n"
    "\n"
    "The package is a zip archive of plain member names (no \"..\", no absolute names) holding:\n"
    "  mod.json                 the manifest (below)\n"
    "  pictures/<member>.png    each changed picture as an RGBA PNG file, named after its archive member\n"
    "  fonts/<index>.ttf        each changed font\n"
    "\n"
    "mod.json (UTF-8 JSON):\n"
    "  {\"formatVersion\": 1, \"name\": text, \"author\": text, \"description\": text,\n"
    "   \"created\": \"2024-05-01T12:00:00Z\" (UTC; SOURCE_DATE_EPOCH when set),\n"
    "   \"stock\": {\"partNumber\": the stock header's sw_part_number, \"crc32\": \"0x1234ABCD\"},\n"
    "   \"pictures\": [{\"name\": member name, \"file\": package member, \"type\": 4|7|14,\n"
    "                 \"width\": n, \"height\": n, \"stockSha256\": SHA-256 of the stock picture's RGBA}],\n"
    "   \"objects\": [{\"row\": n (from 0), \"field\": \"X\", \"from\": stock value, \"to\": new value}],\n"
    "   \"fonts\": [{\"index\": n (from 0), \"file\": package member, \"stockSha256\": of the stock font}]}\n"
    "Fields are the CSV columns (Width, Height, X, Y, Type, Z-index, Intensity, R, G, B, Palette) and\n"
    "Reserved. A change is applied to a target's picture of the same member name, object of the same row,\n"
    "font of the same index. It conflicts when the target has no such item (or several pictures of the\n"
    "name), a picture of another type or size, or an object whose value is neither \"from\" nor \"to\". A\n"
    "picture or font that differs from the stock the mod was made on is still replaced, with a note.\n"
    "\n"
    "A package is checked before anything is inflated: at most 65536 members, mod.json at most 16 MiB,\n"
    "all members together at most 512 MiB as declared, every member listed in mod.json and every file it\n"
    "lists present, each picture's PNG of the listed size. Packages are read in memory, never unpacked.\n";

// The three options take a value, so a text with spaces must reach the program as one word, quoted
// in the shell. Unquoted, "--name My theme" stores "My" and leaves "theme" as a fourth positional
// argument, which is refused as too many.
const char *const kModCreateHelp =
    "Writes MOD.zip holding what MODDED.vbf changes against STOCK.vbf: pictures whose pixels changed,\n"
    "object fields and fonts (see 'clustertool mod --help' for the format). The header and the sections\n"
    "other than the image section are firmware, not theme: where the two files differ there, this is\n"
    "said on standard error and left out. Pictures, objects or fonts added or removed, and pictures\n"
    "renamed, retyped or resized, are refused. MOD.zip must not be one of the VBF files (exit status 2).\n"
    "\n"
    "  --name N          the mod's name (default: MOD.zip's name without its extension)\n"
    "  --author A        who made it\n"
    "  --description D   what it does\n";

const char *const kModInfoHelp =
    "Checks MOD.zip and shows its manifest: name, author, description, creation time, the stock file\n"
    "it was made on and every change.\n"
    "\n"
    "  --json   print the manifest as a JSON document (mod.json as read, see 'clustertool mod --help')\n";

// The two flags are independent and may be given together. With a conflict in the package,
// --dry-run alone exits with 1, and --dry-run with --skip-conflicts exits with 0; neither writes
// OUT.vbf.
const char *const kModApplyHelp =
    "Applies MOD.zip to TARGET.vbf and writes the result to OUT.vbf (which may be TARGET.vbf, but not\n"
    "MOD.zip: exit status 2), as the editor's Save writes (palette groups remapped together). Without\n"
    "--skip-conflicts, a conflict lists every conflict on standard error and exits with 1 writing\n"
    "nothing. Notes (a picture that differs from the stock the mod was made on is replaced all the same)\n"
    "go to standard error.\n"
    "\n"
    "  --skip-conflicts   apply the rest, list the skipped changes on standard error, exit 0\n"
    "  --dry-run          list on standard output what would be applied and what conflicts; write\n"
    "                     nothing; exit as the command would (1 for a conflict without --skip-conflicts)\n";

// Groups are kept apart from the commands because they have nothing to run and accept no arguments
// of their own. The list is private to this file; other code reaches a group through
// findCommandGroup.
const std::vector<CommandGroup> &commandGroups()
{
    // The word has to equal the part before the space in the names of its commands, here "mod
    // create", "mod info" and "mod apply". Nothing checks this, so renaming one side alone would
    // separate the group from its commands.
    static const std::vector<CommandGroup> groups = {{"mod", kModHelp}};
    return groups;
}

}  // namespace

// The rows are filled by position: name, synopsis, summary, description, ArgSpec, function. The
// first four are all C strings, so two of them swapped would still compile and only show up as
// wrong help or a command that is not found.
const std::vector<Command> &commandTable()
{
    // Inside an ArgSpec the order is minimum, maximum, flags, value options, and the names include
    // their dashes because parseArgs compares whole words. Flags and value options have the same
    // type, so a name in the wrong list compiles. If "--name" of mod create stood among the flags,
    // "--name=x" would be an unknown option, and "--name x" would leave x as a fourth positional
    // argument where three are allowed.
    static const std::vector<Command> table = {
        {"info",
         "FILE.vbf [--json]",
         "show the container's sections and the image section's counts",
         kInfoHelp,
         {1, 1, {"--json"}, {}},
         runInfo},
        {"verify",
         "FILE.vbf",
         "check every checksum, the image section and every picture",
         kVerifyHelp,
         {1, 1, {}, {}},
         runVerify},
        {"pictures", "FILE.vbf [--json]", "list the pictures", kPicturesHelp, {1, 1, {"--json"}, {}}, runPictures},
        {"export-pictures",
         "FILE.vbf DIR [--png]",
         "write every picture as a BMP or PNG file",
         kExportPicturesHelp,
         {2, 2, {"--png"}, {}},
         runExportPictures},
        {"fonts", "THEME.vbf [--json]", "list the fonts", kFontsHelp, {1, 1, {"--json"}, {}}, runFonts},
        {"export-fonts",
         "THEME.vbf DIR",
         "write every font as a TrueType file",
         kExportFontsHelp,
         {2, 2, {}, {}},
         runExportFonts},
        {"replace-font",
         "THEME.vbf OUT.vbf INDEX FONT.ttf",
         "replace a font by a TrueType or OpenType file",
         kReplaceFontHelp,
         {4, 4, {}, {}},
         runReplaceFont},
        {"replace",
         "FILE.vbf OUT.vbf PICTURE IMAGE [PICTURE IMAGE ...]",
         "replace pictures by BMP or PNG files",
         kReplaceHelp,
         {4, kAny, {}, {}},
         runReplace},
        {"import-pictures",
         "FILE.vbf DIR OUT.vbf [--keep-going]",
         "replace every picture whose exported file was edited",
         kImportPicturesHelp,
         {3, 3, {"--keep-going"}, {}},
         runImportPictures},
        {"objects-export",
         "FILE.vbf OUT.csv",
         "write the objects table as CSV",
         kObjectsExportHelp,
         {2, 2, {}, {}},
         runObjectsExport},
        {"objects-import",
         "FILE.vbf IN.csv OUT.vbf",
         "replace the objects table by a CSV file",
         kObjectsImportHelp,
         {3, 3, {}, {}},
         runObjectsImport},
        {"render-layout",
         "THEME.vbf OUT.png [--width W] [--height H] [--json]",
         "draw the objects table as the screen it describes",
         kRenderLayoutHelp,
         {2, 2, {"--json"}, {"--width", "--height"}},
         runRenderLayout},
        {"vbf-export",
         "FILE.vbf DIR",
         "unpack the VBF container into a folder",
         kVbfExportHelp,
         {2, 2, {}, {}},
         runVbfExport},
        {"vbf-import",
         "CONFIG.json OUT.vbf",
         "rebuild a VBF container from a folder",
         kVbfImportHelp,
         {2, 2, {}, {}},
         runVbfImport},
        {"section-export",
         "FILE.vbf DIR [BASENAME]",
         "unpack the image section into a folder",
         kSectionExportHelp,
         {2, 3, {}, {}},
         runSectionExport},
        {"section-import",
         "FILE.vbf CONFIG.json OUT.vbf",
         "rebuild the image section from a folder",
         kSectionImportHelp,
         {3, 3, {}, {}},
         runSectionImport},
        {"sample",
         "OUT.vbf [--pictures N] [--fonts N] [--seed S] [--lzss] [--signed]",
         "write a sample theme",
         kSampleHelp,
         {1, 1, {"--lzss", "--signed"}, {"--pictures", "--fonts", "--seed"}},
         runSample},
        {"diff",
         "A.vbf B.vbf [--json]",
         "show what the second theme changes against the first",
         kDiffHelp,
         {2, 2, {"--json"}, {}},
         runDiff},
        {"mod create",
         "STOCK.vbf MODDED.vbf MOD.zip [--name N] [--author A] [--description D]",
         "package what a modded theme changes against its stock theme",
         kModCreateHelp,
         {3, 3, {}, {"--name", "--author", "--description"}},
         runModCreate},
        {"mod info",
         "MOD.zip [--json]",
         "show a mod package's manifest",
         kModInfoHelp,
         {1, 1, {"--json"}, {}},
         runModInfo},
        {"mod apply",
         "MOD.zip TARGET.vbf OUT.vbf [--skip-conflicts] [--dry-run]",
         "apply a mod package to a theme",
         kModApplyHelp,
         {3, 3, {"--skip-conflicts", "--dry-run"}, {}},
         runModApply},
    };
    // Returned by reference to the static table; findCommand hands out addresses of these
    // elements, which a copy made for each call would leave dangling.
    return table;
}

const CommandGroup *findCommandGroup(const std::string &name)
{
    // The loop variable must stay a reference: with a copy, the address returned would be that of
    // a local that is gone after the return. The comparison is std::string against a C string, so
    // it compares characters, not pointers.
    for (const auto &group : commandGroups())
        if (name == group.name)
            return &group;
    // Null is an ordinary answer: a command name such as "info" is not a group, so the result has
    // to be tested before use.
    return nullptr;
}

// Matches the full name exactly, including case and the single space of a two-word command. "mod"
// alone therefore gives null here although findCommandGroup knows it, and the two words of "mod
// create" have to be joined before the call.
const Command *findCommand(const std::string &name)
{
    // A linear search is enough for a table this short, and it keeps the table free to follow the
    // display order. The first match wins, so a second row with the same name would never be
    // reached.
    for (const auto &command : commandTable())
        if (name == command.name)
            return &command;
    return nullptr;
}

}  // namespace clustertool
