#pragma once
// The theme core's unpack and pack as the commands run them: with a progress bar on a terminal and the core's
// warning lines as console messages. Every command that writes a VBF file goes through packTheme, so it writes
// exactly what the editor's Save would (and through the container's atomic save).

#include <filesystem>
#include <vector>

#include "Console.h"
#include "FontRecord.h"
#include "ImageSection.h"
#include "PictureMap.h"
#include "ThemeOpen.h"
#include "VbfFile.h"

namespace clustertool {

// A theme as the editor holds it after Open.
using OpenTheme = Theme::OpenedTheme;

// Opens and unpacks `path` through the theme core's openTheme, with the reader's warnings as console messages as
// they come and a progress bar for the unpack. Throws the core's errors; a picture's error is prefixed with
// "Picture <index>: ". The theme keeps no decoded picture (its cache's capacity is 0): each is decoded when it is
// used and dropped after.
OpenTheme openTheme(const std::filesystem::path &path, const Console &console);

// The theme core's packVBF: `header` and the replaced records of `pictures` into section 1, the file written to
// `target` (which may be the file that was opened). A signed file's header gets its warning (signatureWarning) on the
// console first; the save goes on. The archives written carry the time SOURCE_DATE_EPOCH gives, when
// it is set (archiveTimeFromEnvironment). Throws the core's and the container's errors.
void packTheme(VbfFile &vbf, Theme::PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
               const std::filesystem::path &target, const Console &console);
// The same with the replaced records of `fonts` written into their font items as well.
void packTheme(VbfFile &vbf, Theme::PictureMap &pictures, std::vector<Theme::FontRecord> &fonts,
               const std::vector<ImageSection::HeaderRecord> &header, const std::filesystem::path &target,
               const Console &console);

// Puts `section` into `vbf` as section 1 (the theme core's replaceImageSection) and writes the file to `target`
// through packTheme. Throws their errors.
void writeImageSection(VbfFile &vbf, const ImageSection &section, const std::filesystem::path &target,
                       const Console &console);

// Writes `vbf` to `target` through packTheme with `header` as the objects table and no picture replaced.
void writeObjects(VbfFile &vbf, const std::vector<ImageSection::HeaderRecord> &header,
                  const std::filesystem::path &target, const Console &console);

}  // namespace clustertool
