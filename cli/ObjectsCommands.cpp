// objects-export FILE.vbf OUT.csv and objects-import FILE.vbf IN.csv OUT.vbf: the objects table (the image
// section's header records) as the editor's CSV buttons exchange it.

#include "Command.h"
#include "ImageSectionView.h"
#include "ObjectsImport.h"
#include "OutputGuard.h"
#include "ThemeSteps.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

int runObjectsExport(const ParsedArgs &args, const Console &console)
{
    refuseOutputsOverInputs({args.positional[1]}, {args.positional[0]});
    VbfFile vbf;
    openVbf(vbf, args.positional[0], console);
    const Theme::ImageSectionBytes section(vbf);
    ImageSection::HeaderToCsv(ImageSectionView(section.data()).header(), args.positional[1]);
    return 0;
}

int runObjectsImport(const ParsedArgs &args, const Console &console)
{
    refuseOutputsOverInputs({args.positional[2]}, {args.positional[1]});
    VbfFile vbf;
    openVbf(vbf, args.positional[0], console);
    // Read the CSV before touching anything, so a bad file fails with the reader's message alone.
    const Theme::ObjectsImport import =
        Theme::importObjects(ImageSectionView(Theme::ImageSectionBytes(vbf).data()).header(), args.positional[1]);
    writeObjects(vbf, import.records, args.positional[2], console);
    if (!import.note().empty())
        console.message(import.note());
    return 0;
}

}  // namespace clustertool
