// render-layout THEME.vbf OUT.png [--width W] [--height H] [--json]: the objects table drawn as the screen it
// describes, by the theme core's drawing that the editor's screen view shows too. No picture is decoded.

#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "Command.h"
#include "Format.h"
#include "OutputGuard.h"
#include "PngCodec.h"
#include "ScreenLayout.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

// A canvas side given on the command line. Sides above the drawing's limit are the drawing's refusal, not a usage
// error, so the accepted range is the one of the table's own coordinates.
std::optional<uint64_t> sideOption(const ParsedArgs &args, const std::string &option)
{
    if (!args.options.count(option))
        return std::nullopt;
    return parseNumberOption(option, args.value(option, ""), 1, std::numeric_limits<uint32_t>::max());
}

void printJson(const Theme::HeaderRecords &records, Theme::LayoutSize size, const Console &console)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("width");
    writer.Uint64(size.width);
    writer.Key("height");
    writer.Uint64(size.height);
    writer.Key("objects");
    writer.StartArray();
    for (size_t row = 0; row < records.size(); ++row) {
        writer.StartObject();
        writer.Key("row");
        writer.Uint64(row);
        writer.Key("visible");
        writer.Bool(Theme::visibleOnCanvas(records[row], size));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    clustertool::printJson(console.out, buffer);
}

}  // namespace

int runRenderLayout(const ParsedArgs &args, const Console &console)
{
    const std::filesystem::path theme = args.positional[0];
    const std::filesystem::path out = args.positional[1];
    const std::optional<uint64_t> width = sideOption(args, "--width");
    const std::optional<uint64_t> height = sideOption(args, "--height");
    refuseOutputsOverInputs({out}, {theme});

    VbfFile vbf;
    openVbf(vbf, theme, console);
    const Theme::HeaderRecords records = Theme::readImageSection(vbf).header;
    Theme::LayoutSize size = Theme::layoutExtent(records);
    size.width = width.value_or(size.width);
    size.height = height.value_or(size.height);

    // A canvas the PNG writer cannot take is refused before it is drawn.
    Theme::checkLayoutCanvas(size);
    EIF::PngCodec::checkWritableSize(uint32_t(size.width), uint32_t(size.height));
    const EIF::RgbaPicture picture = Theme::renderLayout(records, size);
    EIF::PngCodec::write(out, picture.width, picture.height, picture.rgba);
    if (args.has("--json"))
        printJson(records, size, console);
    return 0;
}

}  // namespace clustertool
