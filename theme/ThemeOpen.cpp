#include "ThemeOpen.h"

#include "ThemeUnpack.h"

namespace Theme {

OpenedTheme openTheme(const std::filesystem::path &path, const ProgressFn &progress, const WarningFn &onWarning)
{
    OpenedTheme theme;
    theme.vbf.SetWarningSink([&theme, &onWarning](const std::string &line) {
        theme.warnings.push_back(line);
        if (onWarning) {
            onWarning(line);
        }
    });
    theme.vbf.OpenFile(path);  // when it throws, the sink goes with the object
    theme.vbf.SetWarningSink(nullptr);
    unpackVBF(
        theme.vbf, theme.pictures,
        [&theme](const std::vector<ImageSection::HeaderRecord> &records) { theme.header = records; }, progress);
    return theme;
}

}  // namespace Theme
