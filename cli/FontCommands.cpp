// fonts THEME.vbf [--json], export-fonts THEME.vbf DIR and replace-font THEME.vbf OUT.vbf INDEX FONT.ttf: the
// theme's font items as the editor's Fonts tab lists, exports and replaces them. Only the container is read: no
// picture is decoded.

#include <algorithm>
#include <iomanip>

#include "Command.h"
#include "FontExport.h"
#include "FontRecord.h"
#include "FontReplace.h"
#include "Format.h"
#include "ImageSectionView.h"
#include "OutputGuard.h"
#include "ThemeSteps.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

// One line of the listing. It holds the stored size as a number and no view of the font's bytes,
// because the rows are used after the section bytes are gone.
struct FontRow {
    int index = 0;
    size_t size = 0;
    Theme::FontInspection inspection;
};

// Reads the records, has their stored fonts inspected, and keeps what the listing shows. `section`
// owns the bytes that the records view and ends with this function, so the records must not be
// returned in place of the rows.
std::vector<FontRow> inspectedFonts(const VbfFile &vbf)
{
    const Theme::ImageSectionBytes section(vbf);
    std::vector<Theme::FontRecord> fonts = Theme::fontRecords(ImageSectionView(section.data()));
    // Has to run before the loop below, which copies each record's `storedInspection`.
    Theme::inspectStoredFonts(fonts);
    std::vector<FontRow> rows;
    for (const Theme::FontRecord &record : fonts)
        rows.push_back({record.index, record.stored.size(), record.storedInspection});
    return rows;
}

// Characters as a terminal shows them, for the column widths: UTF-8 continuation bytes take no room.
size_t shownWidth(const std::string &text)
{
    // A continuation byte has the top bits 10, so masking with 0xC0 leaves 0x80. "é" is C3 A9: C3
    // gives C0 and counts, A9 gives 80 and does not, so the width is 1.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// Goes over the rows twice: first to find the widest family name, then to print with that width. A
// font that does not parse has no family or style, so its problem takes the place of both columns.
void printText(const std::vector<FontRow> &rows, const Console &console)
{
    // Starting at the heading's own 6 characters keeps the unsigned `familyWidth - 6 + 2` below
    // from wrapping when no family is longer.
    size_t familyWidth = std::string("family").size();
    for (const FontRow &row : rows) {
        if (row.inspection.parses())
            familyWidth = std::max(familyWidth, shownWidth(printable(row.inspection.facts->family)));
    }
    auto &out = console.out;
    // `std::left` stays set on the stream, but `std::setw` holds for one item only, so each column
    // sets its width again.
    out << std::left << std::setw(7) << "index" << std::setw(10) << "size" << std::setw(8) << "parses" << std::setw(8)
        << "glyphs"
        << "family" << std::string(familyWidth - 6 + 2, ' ') << "style\n";
    for (const FontRow &row : rows) {
        out << std::setw(7) << row.index << std::setw(10) << row.size;
        if (!row.inspection.parses()) {
            out << std::setw(8) << "no" << std::setw(8) << "-" << '(' << printable(row.inspection.problem) << ")\n";
            continue;
        }
        const Theme::FontFacts &facts = *row.inspection.facts;
        const std::string family = printable(facts.family);
        // `std::setw` would count bytes, so the family is padded by hand. With a `familyWidth` of
        // 10, "Müller" (7 bytes, 6 shown) gets 10 - 6 + 2 = 6 spaces.
        out << std::setw(8) << "yes" << std::setw(8) << facts.glyphs << family
            << std::string(familyWidth - shownWidth(family) + 2, ' ') << printable(facts.style) << '\n';
    }
}

// Writes the key in either case, so that each font's object has the same members; a null pointer
// becomes a JSON null.
void writeTextOrNull(JsonWriter &writer, const char *key, const std::string *text)
{
    writer.Key(key);
    if (text)
        writeString(writer, *text);
    else
        writer.Null();
}

void printJson(const std::vector<FontRow> &rows, const Console &console)
{
    static const std::string kCff = "CFF", kTrueType = "TrueType";
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (const FontRow &row : rows) {
        // This one pointer decides the whole object: when it is null, family, style, glyphs and
        // outlines are null and the problem is given; otherwise the problem is null.
        const Theme::FontFacts *facts = row.inspection.parses() ? &*row.inspection.facts : nullptr;
        writer.StartObject();
        writer.Key("index");
        writer.Int(row.index);
        writer.Key("size");
        writer.Uint64(row.size);
        writer.Key("parses");
        writer.Bool(facts != nullptr);
        writeTextOrNull(writer, "family", facts ? &facts->family : nullptr);
        writeTextOrNull(writer, "style", facts ? &facts->style : nullptr);
        writer.Key("glyphs");
        if (facts)
            writer.Uint(facts->glyphs);
        else
            writer.Null();
        writeTextOrNull(writer, "outlines", facts ? (facts->openType ? &kCff : &kTrueType) : nullptr);
        writeTextOrNull(writer, "problem", facts ? nullptr : &row.inspection.problem);
        writer.EndObject();
    }
    writer.EndArray();
    // The qualified name is needed: inside this function the local `printJson` hides the one from
    // Format.h.
    clustertool::printJson(console.out, buffer);
}

}  // namespace

// A font that does not parse is part of the listing and not a failure of the command, so the
// result is still 0.
int runFonts(const ParsedArgs &args, const Console &console)
{
    VbfFile vbf;
    openVbf(vbf, args.positional[0], console);
    const std::vector<FontRow> rows = inspectedFonts(vbf);
    if (args.has("--json"))
        printJson(rows, console);
    else
        printText(rows, console);
    return 0;
}

// Fonts that could not be exported are reported by index and make the result 1; the number written
// is printed in either case.
int runExportFonts(const ParsedArgs &args, const Console &console)
{
    const std::filesystem::path file = args.positional[0];
    const std::filesystem::path folder = args.positional[1];
    VbfFile vbf;
    openVbf(vbf, file, console);
    // Must live until the export is done, since the records view its bytes.
    const Theme::ImageSectionBytes section(vbf);
    const std::vector<Theme::FontRecord> fonts = Theme::fontRecords(ImageSectionView(section.data()));
    // The output names depend on the fonts, so this check can only follow the reading of the
    // records; it must still come before the first write.
    refuseOutputsOverInputs(Theme::fontExportFiles(fonts, folder), {file});
    const Theme::FontExportSummary summary = Theme::exportAllFonts(fonts, folder);
    for (const Theme::FontExportFailure &failure : summary.failures)
        console.message("Font " + std::to_string(failure.index) + ": " + failure.message);
    console.out << "fonts exported: " << summary.written << '\n';
    return summary.failures.empty() ? 0 : 1;
}

int runReplaceFont(const ParsedArgs &args, const Console &console)
{
    const auto &words = args.positional;
    // The limit here only bounds the number itself. Whether the theme has such a font is known
    // once its records are read, and is checked below.
    const auto index = static_cast<size_t>(parseNumberOption("INDEX", words[2], 0, 1u << 30));
    refuseOutputsOverInputs({words[1]}, {words[3]});
    VbfFile vbf;
    openVbf(vbf, words[0], console);
    // The records view these bytes (decompressed ones for a compressed file), which live until the save has written.
    const Theme::ImageSectionBytes section(vbf);
    const ImageSectionView view(section.data());
    std::vector<Theme::FontRecord> fonts = Theme::fontRecords(view);
    if (index >= fonts.size())
        throw std::runtime_error("Font " + words[2] + " does not exist: the theme has " + std::to_string(fonts.size()) +
                                 (fonts.size() == 1 ? " font" : " fonts"));
    // The font is checked before anything is written, so a file that is no font writes nothing.
    fonts[index].replacement = std::make_shared<Theme::LoadedFont>(Theme::loadFontFile(words[3]));
    const std::vector<ImageSection::HeaderRecord> header = view.header();
    // This command decodes and changes no picture, so the map handed to the save is empty.
    Theme::PictureMap noPictures;
    packTheme(vbf, noPictures, fonts, header, words[1], console);
    return 0;
}

}  // namespace clustertool
