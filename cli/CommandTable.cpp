#include "Command.h"

namespace clustertool {

namespace {

constexpr size_t kAny = ArgSpec::kUnlimited;

const char *const kInfoHelp =
    "Shows the header checksum entry, the content length, the reader's warning lines, every section\n"
    "(index, address, length, stored CRC-16 and whether it matches the data), the counts of the\n"
    "image section (objects, pictures by type, fonts, unknownInt) and every picture whose descriptor\n"
    "disagrees with the picture in its archive (only the pictures' headers are read).\n"
    "\n"
    "  --json   print one JSON document instead of text\n";

const char *const kVerifyHelp =
    "Checks that the file opens, that every section's stored CRC-16 matches its data, that section 1\n"
    "parses as an image section, that every picture decodes (pictures above 32 megapixels are refused\n"
    "unread) and that every picture's descriptor in the image section gives the width, height and type\n"
    "of the picture in its archive. Exits with 0 when all is well, else with 1 and one line per problem.\n";

const char *const kPicturesHelp =
    "Lists every picture: index, member name, type, width, height and palette checksum\n"
    "(0x0000 for pictures without a palette). In the table, control characters of a name are shown\n"
    "as \\xNN.\n"
    "\n"
    "  --json   print one JSON array instead of text\n";

const char *const kExportPicturesHelp =
    "Writes every picture into DIR (created when missing) under the name the editor's export gives it:\n"
    "the member name with the extension .bmp (or .png). Folder parts of a name become subfolders;\n"
    "\"..\", \".\" and root parts are dropped, so nothing is written outside DIR. A picture that cannot be\n"
    "written is reported with its reason and the others are still written; the exit status is then 1.\n"
    "Pictures whose file a later picture shares (names that differ only in their extension) are skipped\n"
    "and counted apart: the file holds the last of them. Nothing is written through a symbolic link\n"
    "inside DIR: such a picture is reported as not written.\n"
    "\n"
    "  --png    write PNG files instead of BMP files\n";

const char *const kReplaceHelp =
    "Replaces pictures and writes the theme to OUT.vbf (which may be FILE.vbf itself). PICTURE is a\n"
    "member name or \"#\" followed by an index; IMAGE a BMP or PNG file of exactly the picture's size.\n"
    "Pictures that shared a palette with a replaced one get a new common palette, as the editor's Save\n"
    "does. An IMAGE is measured from its header before it is decoded. OUT.vbf must not be an IMAGE\n"
    "(exit status 2).\n";

const char *const kImportPicturesHelp =
    "Replaces every picture whose exported file (see export-pictures; a PNG file wins over a BMP file)\n"
    "is in DIR and differs in pixels from the current picture, writes the theme to OUT.vbf (which may\n"
    "be FILE.vbf itself) and prints how many pictures were replaced. A file that cannot be used (wrong\n"
    "size, unreadable) fails the whole command before anything is written; every such file is reported.\n"
    "A file that several pictures are exported to (names that differ only in their extension) belongs to\n"
    "the last of them, whose picture the export left in it. OUT.vbf must not be a file read from DIR\n"
    "(exit status 2).\n";

const char *const kObjectsExportHelp =
    "Writes the objects table (the image section's header records) as a CSV file. OUT.csv must not be\n"
    "FILE.vbf (exit status 2).\n";

const char *const kObjectsImportHelp =
    "Replaces the objects table by the records of a CSV file and writes the theme to OUT.vbf (which may\n"
    "be FILE.vbf itself, but not IN.csv: exit status 2).\n";

const char *const kVbfExportHelp =
    "Unpacks the VBF container into DIR (created when missing): the ASCII header, one data file per\n"
    "section and <file name>_config.json. A file it would write that is FILE.vbf (through a link, say)\n"
    "makes it refuse before writing anything (exit status 2).\n";

const char *const kVbfImportHelp =
    "Rebuilds a VBF container from a folder written by vbf-export, given its configuration file, and\n"
    "writes it with fresh checksums to OUT.vbf, which must be neither the configuration nor a file it\n"
    "names (exit status 2).\n";

const char *const kSectionExportHelp =
    "Unpacks the image section (section 1) into DIR (created when missing): zip/ with the picture\n"
    "archives, ttf/ with the fonts, BASENAME_header.csv and BASENAME_config.json. BASENAME defaults to\n"
    "the VBF file's name without its extension. A file it would write that is FILE.vbf makes it refuse\n"
    "before writing anything (exit status 2).\n";

const char *const kSectionImportHelp =
    "Rebuilds the image section from a folder written by section-export, given its configuration file,\n"
    "puts it into FILE.vbf as section 1 and writes the result to OUT.vbf (which may be FILE.vbf itself, but\n"
    "neither the configuration nor a file it names: exit status 2).\n";

const char *const kSampleHelp =
    "Writes a sample theme made by the theme core's generator; the same seed gives the same bytes.\n"
    "\n"
    "  --pictures N   number of pictures\n"
    "  --seed S       seed of the generator\n";

}  // namespace

const std::vector<Command> &commandTable()
{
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
        {"replace",
         "FILE.vbf OUT.vbf PICTURE IMAGE [PICTURE IMAGE ...]",
         "replace pictures by BMP or PNG files",
         kReplaceHelp,
         {4, kAny, {}, {}},
         runReplace},
        {"import-pictures",
         "FILE.vbf DIR OUT.vbf",
         "replace every picture whose exported file was edited",
         kImportPicturesHelp,
         {3, 3, {}, {}},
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
         "OUT.vbf [--pictures N] [--seed S]",
         "write a sample theme",
         kSampleHelp,
         {1, 1, {}, {"--pictures", "--seed"}},
         runSample},
    };
    return table;
}

const Command *findCommand(const std::string &name)
{
    for (const auto &command : commandTable())
        if (name == command.name)
            return &command;
    return nullptr;
}

}  // namespace clustertool
