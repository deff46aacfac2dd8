/*
 * Makes, edits and takes apart theme container files for the end-to-end tests. A temporary folder
 * of the process holds the files, the generated sample theme among them; the helpers open a
 * container, let a callback change it and save it elsewhere, or hand out one section, raw or
 * parsed. The sample theme and its opened pictures are made on first use and then shared, so a
 * test must write its variant to a path of its own.
 */
#include "ThemeFiles.h"

#include <stdexcept>

#include "SampleTheme.h"
#include "TempDir.h"
#include "ThemeUnpack.h"

namespace {

// Tests that build broken files on purpose keep the reader's "Warn." lines out of the log.
void openQuietly(VbfFile &vbf, const std::filesystem::path &file)
{
    vbf.OpenFile(file, [](const std::string &) {});
}

// Every test process (ctest runs them side by side, plain and sanitizer builds alike) works below a folder of its
// own, removed when the process ends.
const std::filesystem::path &processFolder()
{
    static const testsupport::TempDir folder;
    return folder.path();
}

}  // namespace

const std::filesystem::path &sampleTheme()
{
    // The lambda runs at the first call only. It takes the folder name "sample", so a later
    // freshFolder("sample") would delete the shared theme.
    static const std::filesystem::path path = [] {
        const auto file = freshFolder("sample") / "theme.vbf";
        Theme::SampleOptions options;
        options.pictures = 24;
        options.fonts = 2;
        options.seed = 11;
        Theme::writeSampleTheme(file, options);
        return file;
    }();
    return path;
}

std::filesystem::path freshFolder(const std::string &name)
{
    const auto folder = processFolder() / name;
    // A path that does not exist is no error for remove_all, so first and repeated uses of a name
    // both end with an empty folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void rewriteVbf(const std::filesystem::path &file, const std::filesystem::path &out,
                const std::function<void(VbfFile &)> &edit)
{
    VbfFile vbf;
    openQuietly(vbf, file);
    edit(vbf);
    vbf.SaveToFile(out);
}

void rewriteImageSection(const std::filesystem::path &file, const std::filesystem::path &out,
                         const std::function<void(ImageSection &)> &edit)
{
    rewriteVbf(file, out, [&](VbfFile &vbf) {
        std::vector<uint8_t> blob;
        // Throwing here leaves rewriteVbf before its save, so `out` is not written.
        if (vbf.GetSectionRaw(1, blob) != 0)
            throw std::runtime_error("no section 1");
        ImageSection section;
        section.Parse(blob);
        edit(section);
        section.SaveToVector(blob);
        vbf.ReplaceSectionRaw(1, blob);
    });
}

std::vector<uint8_t> sectionData(const std::filesystem::path &file, uint8_t index)
{
    VbfFile vbf;
    openQuietly(vbf, file);
    std::vector<uint8_t> data;
    if (vbf.GetSectionRaw(index, data) != 0)
        throw std::runtime_error("no section " + std::to_string(index));
    return data;
}

ImageSection imageSectionOf(const std::filesystem::path &file)
{
    ImageSection section;
    section.Parse(sectionData(file, 1));
    return section;
}

Theme::OpenedTheme themeOf(const std::filesystem::path &file) { return Theme::openTheme(file); }

std::vector<uint8_t> pixelsOf(const Theme::PictureMap &pictures, int index)
{
    return pictures.picture(index)->getRgbaData();
}

const Theme::PictureMap &sampleThemePictures()
{
    // The whole theme is kept, not just its picture map, because the pictures lie in bytes that
    // the theme holds.
    static const Theme::OpenedTheme theme = themeOf(sampleTheme());
    return theme.pictures;
}
