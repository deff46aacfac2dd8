// vbf-export FILE.vbf DIR and vbf-import CONFIG.json OUT.vbf: the container to a folder of plain files and back.

#include <filesystem>

#include "Command.h"
#include "DataFormat.h"
#include "OutputGuard.h"
#include "SectionContent.h"
#include "SignatureEntries.h"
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
// back the original file byte for byte; the save itself is the library's atomic one. The import computes every
// CRC-16 over the section files' bytes; a compressed file's CRC-16s are computed over the decompressed data
// instead, and a file whose data this version cannot read is refused, since no CRC-16 of it can be known.
int runVbfImport(const ParsedArgs &args, const Console &console)
{
    refuseOutputsOverInputs({args.positional[1]}, vbfConfigFiles(args.positional[0]));
    VbfFile vbf;
    vbf.Import(args.positional[0]);
    Theme::applyContentCrcs(vbf, Theme::DataFormat::ofHeader(vbf.asciiHeader));
    if (const auto warning = Theme::signatureWarning(vbf.asciiHeader))
        console.message(*warning);
    vbf.SaveToFile(args.positional[1]);
    return 0;
}

}  // namespace clustertool
