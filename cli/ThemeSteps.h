#pragma once
// The theme core's unpack and pack as the commands run them: with a progress bar on a terminal and the core's
// warning lines as console messages. Every command that writes a VBF file goes through packTheme, so it writes
// exactly what the editor's Save would (and through the container's atomic save).

#include <filesystem>
#include <vector>

#include "Console.h"
#include "ImageSection.h"
#include "PictureRecord.h"
#include "VbfFile.h"

namespace clustertool {

// A theme as the editor holds it after Open: the container, its decoded pictures and its objects table.
struct OpenTheme {
    VbfFile vbf;
    Theme::PictureMap pictures;
    std::vector<ImageSection::HeaderRecord> header;
};

// Opens `path` (the reader's warnings as console messages) and unpacks it with unpackTheme. Throws their errors.
OpenTheme openTheme(const std::filesystem::path &path, const Console &console);

// The theme core's unpackVBF: every picture of section 1 decoded into `pictures`, the header records into
// `header`. Throws the core's errors; a picture's error as pictureMessage ("Picture <index> (<name>): ...").
void unpackTheme(VbfFile &vbf, Theme::PictureMap &pictures, std::vector<ImageSection::HeaderRecord> &header,
                 const Console &console);

// The theme core's packVBF: `header` and the replaced records of `pictures` into section 1, the file written to
// `target` (which may be the file that was opened). Throws the core's and the container's errors.
void packTheme(VbfFile &vbf, Theme::PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
               const std::filesystem::path &target, const Console &console);

// Puts `section` into `vbf` as section 1 (the theme core's replaceImageSection) and writes the file to `target`
// through packTheme. Throws their errors.
void writeImageSection(VbfFile &vbf, const ImageSection &section, const std::filesystem::path &target,
                       const Console &console);

// Writes `vbf` to `target` through packTheme with `header` as the objects table and no picture replaced.
void writeObjects(VbfFile &vbf, const std::vector<ImageSection::HeaderRecord> &header,
                  const std::filesystem::path &target, const Console &console);

}  // namespace clustertool
