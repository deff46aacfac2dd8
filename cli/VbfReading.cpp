#include "VbfReading.h"

#include <stdexcept>

namespace clustertool {

namespace {

// Opens with `sink` receiving the reader's warnings. The object goes back to the default sink afterwards, since
// `sink` refers to the caller's locals.
void openWithSink(VbfFile &vbf, const std::filesystem::path &path, VbfFile::WarningSink sink)
{
    vbf.SetWarningSink(std::move(sink));
    try {
        vbf.OpenFile(path);
    } catch (...) {
        vbf.SetWarningSink(nullptr);
        throw;
    }
    vbf.SetWarningSink(nullptr);
}

}  // namespace

void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings)
{
    openWithSink(vbf, path, [&warnings](const std::string &line) { warnings.push_back(line); });
}

void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console)
{
    openWithSink(vbf, path, [&console](const std::string &line) { console.message(line); });
}

}  // namespace clustertool
