// export-pictures FILE.vbf DIR [--png]: every picture as an image file, named and placed as the editor's export
// all does (the theme core's export of all pictures). A picture that cannot be written does not stop the others.

#include <filesystem>

#include "Command.h"
#include "Format.h"
#include "PictureExport.h"
#include "ProgressBar.h"
#include "ThemeSteps.h"

namespace clustertool {

int runExportPictures(const ParsedArgs &args, const Console &console)
{
    const OpenTheme theme = openTheme(args.positional[0], console);
    const std::string extension = args.has("--png") ? ".png" : ".bmp";
    Theme::ExportSummary summary;
    {
        ProgressBar bar(console, "Exporting");
        summary = Theme::exportAllPictures(theme.pictures, args.positional[1], extension, bar.callback());
    }
    for (const auto &failure : summary.failures)
        console.message(pictureMessage(failure.index, failure.name, failure.message));
    console.out << "pictures exported: " << summary.written << '\n';
    if (summary.skipped != 0)
        console.out << "pictures skipped: " << summary.skipped << '\n';
    return summary.failures.empty() ? 0 : 1;
}

}  // namespace clustertool
