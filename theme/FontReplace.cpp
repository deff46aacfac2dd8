/*
 * Makes a LoadedFont from bytes or from a file, or throws FontError with the reason. loadFontFile
 * reads the file and passes the bytes to loadFont, which has the probe process examine them before
 * it accepts them.
 */
#include "FontReplace.h"

#include "ImportFile.h"

#include <cerrno>
#include <cstring>

namespace Theme {

LoadedFont loadFont(std::vector<uint8_t> bytes, const FontProbeLimits &limits)
{
    FontInspection inspection = inspectFont(bytes, limits);
    if (!inspection.parses())
        throw FontError(inspection.problem);
    // The bytes can be moved only now, as the inspection had to view them first; parses() has
    // established that the facts are set.
    return LoadedFont{std::move(bytes), std::move(*inspection.facts)};
}

LoadedFont loadFontFile(const std::filesystem::path &file, const FontProbeLimits &limits)
{
    std::vector<uint8_t> bytes;
    int openError = 0;
    std::string problem;
    switch (readImportFile(file, kMaxFontBytes, bytes, &openError)) {
    case ImportFileStatus::Read: break;
    case ImportFileStatus::CannotOpen: problem = std::string("Can't read file: ") + std::strerror(openError); break;
    case ImportFileStatus::NotRegular: problem = "not a regular file"; break;
    case ImportFileStatus::TooLarge: problem = fontLimitMessage(sizeOfRegularFile(file)); break;
    case ImportFileStatus::CannotRead: problem = "Can't read file"; break;
    }
    if (!problem.empty())
        throw FontError(file.string() + ": " + problem);
    // The throw for read problems stays outside this try, or the file name would be put in front
    // twice.
    try {
        return loadFont(std::move(bytes), limits);
    } catch (const FontError &e) {
        throw FontError(file.string() + ": " + e.what());
    }
}

}  // namespace Theme
