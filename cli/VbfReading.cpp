#include "VbfReading.h"

#include <stdexcept>

namespace clustertool {

void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings)
{
    CoutCapture capture;
    try {
        vbf.OpenFile(path);
    } catch (...) {
        warnings = capture.lines();
        throw;
    }
    warnings = capture.lines();
}

void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console)
{
    std::vector<std::string> warnings;
    try {
        openVbf(vbf, path, warnings);
    } catch (...) {
        for (const auto &line : warnings)
            console.message(line);
        throw;
    }
    for (const auto &line : warnings)
        console.message(line);
}

}  // namespace clustertool
