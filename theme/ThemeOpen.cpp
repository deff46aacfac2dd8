#include "ThemeOpen.h"

#include "DescriptorCheck.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"

namespace Theme {

OpenedTheme openTheme(const std::filesystem::path &path, const ProgressFn &progress, const WarningFn &onWarning)
{
    OpenedTheme theme;
    theme.vbf.OpenFile(path, [&theme, &onWarning](const std::string &line) {
        theme.warnings.push_back(line);
        if (onWarning) {
            onWarning(line);
        }
    });
    const ImageSectionView section(imageSectionData(theme.vbf));
    theme.header = section.header();
    unpackPictures(section, theme.pictures, progress);
    // The cluster lays out by the descriptors: one that disagrees with its picture is worth knowing before a save.
    for (const DescriptorMismatch &mismatch : findDescriptorMismatches(section, theme.pictures)) {
        theme.warnings.push_back(mismatch.message());
    }
    return theme;
}

}  // namespace Theme
