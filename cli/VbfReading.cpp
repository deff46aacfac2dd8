/*
 * Both overloads read through Theme::openFirmware and differ only in where a warning line goes:
 * the caller's vector or the console's messages.
 */
#include "VbfReading.h"

#include "FirmwareOpen.h"

namespace clustertool {

void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings)
{
    Theme::openFirmware(vbf, path, [&warnings](const std::string &line) { warnings.push_back(line); });
}

void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console)
{
    Theme::openFirmware(vbf, path, [&console](const std::string &line) { console.message(line); });
}

}  // namespace clustertool
