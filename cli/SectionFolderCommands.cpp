// section-export FILE.vbf DIR [BASENAME] and section-import FILE.vbf CONFIG.json OUT.vbf: the image section
// (section 1) to a folder of plain files and back.

#include <filesystem>
#include <utility>

#include "Command.h"
#include "ImageSectionView.h"
#include "ObjectsImport.h"
#include "OutputGuard.h"
#include "ThemeSteps.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

int runSectionExport(const ParsedArgs &args, const Console &console)
{
    const std::filesystem::path file = args.positional[0];
    VbfFile vbf;
    openVbf(vbf, file, console);
    const ImageSection section = Theme::readImageSection(vbf);
    const std::filesystem::path folder = args.positional[1];
    const std::string baseName = args.positional.size() > 2 ? args.positional[2] : file.stem().string();
    refuseOutputsOverInputs(sectionExportFiles(section, folder, baseName), {file});
    std::filesystem::create_directories(folder);
    section.Export(folder, baseName);
    return 0;
}

int runSectionImport(const ParsedArgs &args, const Console &console)
{
    refuseOutputsOverInputs({args.positional[2]}, sectionConfigFiles(args.positional[1]));
    VbfFile vbf;
    openVbf(vbf, args.positional[0], console);
    ImageSection section;
    section.Import(args.positional[1]);
    // The folder's CSV has no Reserved column: each row keeps the byte the file held, as objects-import does.
    const Theme::ObjectsImport objects = Theme::carryReservedBytes(
        ImageSectionView(Theme::ImageSectionBytes(vbf).data()).header(), std::move(section.header));
    section.header = objects.records;
    writeImageSection(vbf, section, args.positional[2], console);
    if (!objects.note().empty())
        console.message(objects.note());
    return 0;
}

}  // namespace clustertool
