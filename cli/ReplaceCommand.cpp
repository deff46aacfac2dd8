// replace FILE.vbf OUT.vbf PICTURE IMAGE [PICTURE IMAGE ...]: the editor's replace, for several pictures, then its
// Save (palette groups remapped together).

#include <filesystem>

#include "Command.h"
#include "OutputGuard.h"
#include "PictureSelector.h"
#include "ThemeReplace.h"
#include "ThemeSteps.h"

namespace clustertool {

int runReplace(const ParsedArgs &args, const Console &console)
{
    const auto &words = args.positional;
    if (words.size() % 2 != 0)
        throw UsageError("every PICTURE needs an IMAGE");

    std::vector<std::filesystem::path> images;
    for (size_t i = 3; i < words.size(); i += 2)
        images.push_back(words[i]);
    refuseOutputsOverInputs({words[1]}, images);

    OpenTheme theme = openTheme(words[0], console);

    // Every replacement is loaded and checked before the file is written, so a bad image writes nothing.
    for (size_t i = 2; i + 1 < words.size(); i += 2) {
        const int index = selectPicture(theme.pictures, words[i]).index;
        try {
            // What the picture's type or its palette group could not keep of the file is said, not refused.
            const Theme::ReplaceNotes notes = Theme::ReplacePicture(theme.pictures, index, words[i + 1]);
            for (const std::string &note : notes.conversion)
                console.message(words[i + 1] + ": " + note);
            if (!notes.paletteReduction.empty())
                console.message(notes.paletteReduction);
        } catch (const std::runtime_error &e) {
            throw std::runtime_error(words[i + 1] + ": " + e.what());
        }
    }
    packTheme(theme.vbf, theme.pictures, theme.header, words[1], console);
    return 0;
}

}  // namespace clustertool
