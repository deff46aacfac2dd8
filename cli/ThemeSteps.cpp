/*
 * Runs the theme core's open and pack for the commands, with progress going to a ProgressBar and
 * warnings to the console. The writing functions all end in the packTheme overload that takes
 * fonts; the others pass it empty maps or lists for what they do not replace.
 */
#include "ThemeSteps.h"

#include <stdexcept>

#include "ArchiveTime.h"
#include "Format.h"
#include "ProgressBar.h"
#include "SignatureEntries.h"
#include "ThemePack.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"

namespace clustertool {

namespace {

Theme::LogSink consoleLog(const Console &console)
{
    Theme::LogSink log;
    // The lambda holds the console by reference, so the returned log must not outlive it.
    log.warning = [&console](const std::string &line) { console.message(line); };
    return log;
}

}  // namespace

OpenTheme openTheme(const std::filesystem::path &path, const Console &console)
{
    // Its destructor ends a drawn line when the function is left, also by an exception, so an
    // error reported by the caller starts on a new line.
    ProgressBar bar(console, "Unpacking");
    try {
        OpenTheme theme =
            Theme::openTheme(path, bar.callback(), [&console](const std::string &line) { console.message(line); });
        // A command uses each picture once and drops it: keeping decoded pictures would only add to its memory.
        theme.pictures.cache().setCapacity(0);
        return theme;
    } catch (const Theme::PictureError &e) {
        // The picture's index and name go into the text here, because the runtime_error carries
        // nothing else; other errors pass through unchanged.
        throw std::runtime_error(pictureMessage(e.index, e.name, e.what()));
    }
}

void packTheme(VbfFile &vbf, Theme::PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
               const std::filesystem::path &target, const Console &console)
{
    std::vector<Theme::FontRecord> noFonts;
    packTheme(vbf, pictures, noFonts, header, target, console);
}

void packTheme(VbfFile &vbf, Theme::PictureMap &pictures, std::vector<Theme::FontRecord> &fonts,
               const std::vector<ImageSection::HeaderRecord> &header, const std::filesystem::path &target,
               const Console &console)
{
    // Sent before the bar exists, so the message cannot land in the middle of a drawn line.
    if (const auto warning = Theme::signatureWarning(vbf.asciiHeader))
        console.message(*warning);
    ProgressBar bar(console, "Packing");
    Theme::packVBF(vbf, pictures, fonts, header, target, bar.callback(), consoleLog(console),
                   Theme::archiveTimeFromEnvironment());
}

void writeImageSection(VbfFile &vbf, const ImageSection &section, const std::filesystem::path &target,
                       const Console &console)
{
    // Must come before the pack: the empty picture map brings in no images, so the new ones have
    // to be in vbf already.
    Theme::replaceImageSection(vbf, section);
    Theme::PictureMap noPictures;
    packTheme(vbf, noPictures, section.header, target, console);
}

void writeObjects(VbfFile &vbf, const std::vector<ImageSection::HeaderRecord> &header,
                  const std::filesystem::path &target, const Console &console)
{
    Theme::PictureMap noPictures;
    packTheme(vbf, noPictures, header, target, console);
}

}  // namespace clustertool
