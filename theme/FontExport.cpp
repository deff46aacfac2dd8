/*
 * Writes fonts to files named after their index, through the shared atomic writer. exportAllFonts
 * collects the failures of single fonts and carries on, but a failed sync at the end fails the
 * whole export, since the batch leaves durability to that one step.
 */
#include "FontExport.h"

#include "AtomicFileWriter.h"
#include "ExportPath.h"

#include <stdexcept>

namespace Theme {

std::filesystem::path fontExportName(int index) { return std::to_string(index) + ".ttf"; }

std::vector<std::filesystem::path> fontExportFiles(const std::vector<FontRecord> &fonts,
                                                   const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    for (const FontRecord &record : fonts)
        files.push_back(folder / fontExportName(record.index));
    return files;
}

void writeFontFile(ByteView bytes, const std::filesystem::path &path, AtomicWriteBatch *batch)
{
    std::string reason;
    if (writeFileAtomically(path, bytes.data(), bytes.size(), &reason, NonRegularTarget::WriteInPlace, batch) !=
        AtomicWriteResult::Written)
        throw std::runtime_error("Can't write file " + path.string() + ": " + reason);
}

FontExportSummary exportAllFonts(const std::vector<FontRecord> &fonts, const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder);
    AtomicWriteBatch batch;  // one sync for the export instead of two per font
    FontExportSummary summary;
    for (const FontRecord &record : fonts) {
        const std::filesystem::path name = fontExportName(record.index);
        try {
            // Must come before the write, because the writer follows a link at its target.
            refuseSymbolicLinks(folder, name);
            writeFontFile(record.bytes(), folder / name, &batch);
            ++summary.written;
        } catch (const std::runtime_error &e) {
            // filesystem_error derives from runtime_error, so it is recorded here too;
            // std::bad_alloc does not and ends the export.
            summary.failures.push_back({record.index, folder / name, e.what()});
        }
    }
    // Until this succeeds the fonts counted as written are not known to be durable, so on failure
    // no summary is returned.
    if (!batch.sync())
        throw std::runtime_error("Can't write the fonts exported to " + folder.string() + ": " + batch.failureReason());
    return summary;
}

}  // namespace Theme
