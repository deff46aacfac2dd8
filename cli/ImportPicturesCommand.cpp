// import-pictures FILE.vbf DIR OUT.vbf [--keep-going]: the batch form of replace. Every picture whose export file (as
// export-pictures names it; a PNG file wins over a BMP file) is in DIR and differs in pixels from the current picture
// is replaced (the theme core's folder import); then the theme is packed as the editor's Save does. A file that cannot
// be used fails the whole command before anything is written, unless --keep-going asks to apply the others (the
// folder-import rule that the editor follows too); every such file is reported either way. Entries that are not read
// (no regular file, or a link out of DIR) are listed as skipped. What a picture's type could not keep of its file is
// said per file, as replace says it.

#include "Command.h"
#include "FolderImportPolicy.h"
#include "OutputGuard.h"
#include "PictureFolderImport.h"
#include "ProgressBar.h"
#include "ThemeSteps.h"

namespace clustertool {

int runImportPictures(const ParsedArgs &args, const Console &console)
{
    OpenTheme theme = openTheme(args.positional[0], console);
    Theme::FolderImport import;
    {
        ProgressBar bar(console, "Reading");
        import = Theme::readPictureFolder(theme.pictures, args.positional[1], bar.callback());
    }
    for (const auto &skipped : import.skipped)
        console.message("Skipped " + skipped.file.string() + ": " + skipped.message);
    for (const auto &failure : import.failures)
        console.message(failure.file.string() + ": " + failure.message);
    const auto choice =
        args.has("--keep-going") ? Theme::UnusableFiles::ApplyOthers : Theme::UnusableFiles::RefuseImport;
    if (!Theme::appliesImport(import, choice)) {
        std::string refusal = Theme::unusableFilesText(import) + "; nothing written";
        if (!import.replacements.empty())
            refusal += " (--keep-going applies the other " + std::to_string(import.replacements.size()) + ")";
        console.message(refusal);
        return 1;
    }
    refuseOutputsOverInputs({args.positional[2]}, import.files);
    // What the conversions lost, as replace says it, for each file applied.
    for (const std::string &line : Theme::replacementNoteLines(import))
        console.message(line);
    const int replaced = Theme::applyPictureReplacements(theme.pictures, import.replacements);
    packTheme(theme.vbf, theme.pictures, theme.header, args.positional[2], console);
    console.out << "pictures replaced: " << replaced << '\n';
    return import.failures.empty() ? 0 : 1;
}

}  // namespace clustertool
