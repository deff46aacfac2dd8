#include "ThemeOpen.h"

#include "DescriptorCheck.h"
#include "FirmwareOpen.h"
#include "FontRecord.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"

namespace Theme {

OpenedTheme openTheme(const std::filesystem::path &path, const ProgressFn &progress, const WarningFn &onWarning)
{
    OpenedTheme theme;
    openFirmware(theme.vbf, path, [&theme, &onWarning](const std::string &line) {
        theme.warnings.push_back(line);
        if (onWarning) {
            onWarning(line);
        }
    });
    const ImageSectionBytes bytes(theme.vbf);
    const ImageSectionView section(bytes.data());
    theme.header = section.header();
    unpackPictures(section, theme.pictures, progress);
    theme.fonts = fontRecords(section);
    theme.pictures.holdSectionBytes(bytes.shared());
    // The cluster lays out by the descriptors: one that disagrees with its picture is worth knowing before a save.
    for (const DescriptorMismatch &mismatch : findDescriptorMismatches(section, theme.pictures)) {
        theme.warnings.push_back(mismatch.message());
    }
    return theme;
}

}  // namespace Theme
