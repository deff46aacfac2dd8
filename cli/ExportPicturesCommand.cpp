// export-pictures FILE.vbf DIR [--png]: every picture as an image file, named and placed as the editor's export
// all does (the theme core's safe export paths).

#include <filesystem>

#include "Command.h"
#include "ExportPath.h"
#include "ProgressBar.h"
#include "ThemeSteps.h"

namespace clustertool {

int runExportPictures(const ParsedArgs &args, const Console &console)
{
    const OpenTheme theme = openTheme(args.positional[0], console);
    const auto &pictures = theme.pictures;

    const std::filesystem::path folder = args.positional[1];
    const std::string extension = args.has("--png") ? ".png" : ".bmp";
    std::filesystem::create_directories(folder);
    {
        ProgressBar bar(console, "Exporting");
        const int total = static_cast<int>(pictures.size());
        int done = 0;
        for (const auto &[index, record] : pictures) {
            bar.update(done++, total);
            Theme::exportPicture(record, folder, extension);
        }
    }
    console.out << "pictures exported: " << pictures.size() << '\n';
    return 0;
}

}  // namespace clustertool
