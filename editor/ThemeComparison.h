#pragma once
// A comparison of the document with another theme file (File > Compare with...): the differences as the theme core
// finds them for the tool too (compareThemes), and the other file, held read-only, so that its pictures can be shown
// beside the document's. The document is the first theme ("this"), the other file the second.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "EifImageBase.h"
#include "ImageSectionView.h"
#include "ThemeDiff.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

namespace clusteredit {

class ThemeComparison {
public:
    // Reads the VBF file at `otherPath` (openFirmware; its warnings go to `onWarning`) and compares the theme in
    // `document` with it; `progress` gets the picture comparison's reports. `document` is only read, during the call.
    // Throws std::runtime_error "<other file name>: <cause>" when the other file cannot be opened (openFirmware's
    // errors), and compareThemes' errors (ThemeDiffError naming the side).
    ThemeComparison(const VbfFile &document, const std::filesystem::path &otherPath, const Theme::ProgressFn &progress,
                    const VbfFile::WarningSink &onWarning);
    ThemeComparison(const ThemeComparison &) = delete;
    ThemeComparison &operator=(const ThemeComparison &) = delete;

    const Theme::ThemeDiff &diff() const { return m_diff; }
    // The other file's name, without its folder.
    QString otherName() const { return m_otherName; }
    // The comparison in one line, as `clustertool diff` ends with it.
    QString summary() const;

    // How picture `index` of the document differs, null when it does not.
    const Theme::PictureChange *pictureChange(int index) const;
    // Whether the document has picture `index` and the other theme does not.
    bool pictureOnlyHere(int index) const;
    // The kind of change of picture `index` ("changed"; "removed" for one the other theme lacks), empty when it is the
    // same in both themes.
    QString pictureMark(int index) const;
    // What differs in picture `index`, one item per line, for a tooltip; empty when nothing does.
    QString pictureDetails(int index) const;

    // The kind of change of font `index` ("changed"; "removed" for one the other theme lacks), empty when it is the
    // same in both themes.
    QString fontMark(int index) const;
    // What font `index` is in the other theme ("In other.vbf: DejaVu Sans Book", "Not in other.vbf"), empty when it
    // is the same there.
    QString fontDetails(int index) const;
    // The fonts only the other theme has, one line each: "Font 3: DejaVu Sans Mono Book".
    QStringList fontsOnlyThere() const;

    // The other theme's value of cell (row, column) of the objects table, when it differs from the document's.
    std::optional<uint32_t> otherValue(int row, int column) const;
    // Whether the document's objects table has `row` and the other's does not.
    bool rowOnlyHere(int row) const;

    // Picture `index` of the other theme, decoded; null when the other theme has no such picture. Safe on any
    // thread. Throws decodePicture's PictureError.
    std::unique_ptr<EIF::EifImageBase> otherPicture(int index) const;

private:
    VbfFile m_other;
    std::unique_ptr<Theme::ImageSectionBytes> m_otherBytes;  // m_other's image section, in place or decompressed
    std::unique_ptr<ImageSectionView> m_otherSection;        // over m_otherBytes
    Theme::ThemeDiff m_diff;
    QString m_otherName;
    std::map<int, const Theme::PictureChange *> m_pictures;  // into m_diff
    std::map<std::pair<int, int>, uint32_t> m_cells;         // (row, column) -> the other's value
};

}  // namespace clusteredit
