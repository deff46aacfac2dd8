#include "PictureExport.h"

#include "ExportPath.h"

#include <stdexcept>

namespace Theme {

ExportSummary exportAllPictures(const PictureMap &pictures, const std::filesystem::path &folder,
                                const std::string &extension, const ProgressFn &progress)
{
    std::filesystem::create_directories(folder);
    ExportSummary summary;
    try {
        walkExportFiles(pictures, extension, progress,
                        [&](const PictureRecord &record, const std::filesystem::path &relative, bool owner) {
                            if (!owner) {
                                ++summary.skipped;
                                return;
                            }
                            try {
                                exportPicture(record, *pictures.picture(record.index), folder, extension);
                                ++summary.written;
                            } catch (const std::runtime_error &e) {
                                summary.failures.push_back({record.index, record.name, folder / relative, e.what()});
                            }
                        });
    } catch (const Cancelled &) {
        summary.cancelled = true;
    }
    return summary;
}

}  // namespace Theme
