// pictures FILE.vbf [--json]: one row per picture as the editor's unpack decodes it.

#include <iomanip>

#include "Command.h"
#include "Format.h"
#include "ThemeSteps.h"

namespace clustertool {

namespace {

// Builds the whole array in memory and prints it once it is complete.
void printJson(const Theme::PictureMap &pictures, const Console &console)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (const auto &[index, record] : pictures) {
        writer.StartObject();
        writer.Key("index");
        writer.Int(index);
        writer.Key("name");
        writeString(writer, record.name);
        writer.Key("type");
        writer.Uint(record.type);
        writer.Key("width");
        writer.Uint(record.width);
        writer.Key("height");
        writer.Uint(record.height);
        writer.Key("paletteCrc");
        writeString(writer, hex16(record.paletteCrc));
        writer.EndObject();
    }
    writer.EndArray();
    // The qualified name is needed: unqualified lookup stops at this unnamed namespace's
    // printJson, which takes other arguments.
    clustertool::printJson(console.out, buffer);
}

void printText(const Theme::PictureMap &pictures, const Console &console)
{
    auto &out = console.out;
    // std::left stays set on the stream, but std::setw holds for one field only, so the rows below
    // repeat these widths. The name comes last and unpadded, since its length varies.
    out << std::left << std::setw(7) << "index" << std::setw(5) << "type" << std::setw(7) << "width" << std::setw(7)
        << "height" << std::setw(8) << "palette"
        << "name\n";
    for (const auto &[index, record] : pictures)
        out << std::setw(7) << index << std::setw(5) << unsigned(record.type) << std::setw(7) << record.width
            << std::setw(7) << record.height << std::setw(8) << hex16(record.paletteCrc) << printable(record.name)
            << '\n';
}

}  // namespace

int runPictures(const ParsedArgs &args, const Console &console)
{
    // The unpack has finished before the first row is printed, so a file that fails to open leaves
    // no partial table or JSON on the output.
    const OpenTheme theme = openTheme(args.positional[0], console);
    if (args.has("--json"))
        printJson(theme.pictures, console);
    else
        printText(theme.pictures, console);
    return 0;
}

}  // namespace clustertool
