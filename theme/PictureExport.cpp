#include "PictureExport.h"

#include "AtomicFileWriter.h"
#include "ExportPath.h"

#include <stdexcept>

namespace Theme {

ExportSummary exportAllPictures(const PictureMap &pictures, const std::filesystem::path &folder,
                                const std::string &extension, const ProgressFn &progress)
{
    std::filesystem::create_directories(folder);
    // One sync for the whole export: two per file made an export of thousands of pictures wait mostly for the disk.
    AtomicWriteBatch batch;
    ExportSummary summary;
    try {
        walkExportFiles(pictures, extension, progress,
                        [&](const PictureRecord &record, const std::filesystem::path &relative, bool owner) {
                            if (!owner) {
                                ++summary.skipped;
                                return;
                            }
                            try {
                                exportPicture(record, *pictures.picture(record.index), folder, extension, &batch);
                                ++summary.written;
                            } catch (const std::runtime_error &e) {
                                summary.failures.push_back({record.index, record.name, folder / relative, e.what()});
                            }
                        });
    } catch (const Cancelled &) {
        // What was written before the cancel is kept, so it is made durable like a finished export.
        summary.cancelled = true;
    }
    if (!batch.sync()) {
        throw std::runtime_error("Can't write the pictures exported to " + folder.string() + ": " +
                                 batch.failureReason());
    }
    return summary;
}

}  // namespace Theme
