// vbf-export FILE.vbf DIR and vbf-import CONFIG.json OUT.vbf: the container to a folder of plain files and back.

#include <filesystem>

#include "Command.h"
#include "OutputGuard.h"
#include "VbfReading.h"

namespace clustertool {

int runVbfExport(const ParsedArgs &args, const Console &console)
{
    VbfFile vbf;
    openVbf(vbf, args.positional[0], console);
    const std::filesystem::path folder = args.positional[1];
    refuseOutputsOverInputs(vbfExportFiles(vbf, folder), {args.positional[0]});
    std::filesystem::create_directories(folder);
    vbf.Export(folder);
    return 0;
}

// The container is written as imported, section 1 included, so that an export followed by an import gives
// back the original file byte for byte; the save itself is the library's atomic one.
int runVbfImport(const ParsedArgs &args, const Console &)
{
    refuseOutputsOverInputs({args.positional[1]}, vbfConfigFiles(args.positional[0]));
    VbfFile vbf;
    vbf.Import(args.positional[0]);
    vbf.SaveToFile(args.positional[1]);
    return 0;
}

}  // namespace clustertool
