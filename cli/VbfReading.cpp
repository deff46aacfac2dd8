#include "VbfReading.h"

namespace clustertool {

void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings)
{
    vbf.OpenFile(path, [&warnings](const std::string &line) { warnings.push_back(line); });
}

void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console)
{
    vbf.OpenFile(path, [&console](const std::string &line) { console.message(line); });
}

}  // namespace clustertool
