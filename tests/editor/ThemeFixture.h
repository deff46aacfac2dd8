#pragma once
// Sample themes on disk and what they hold, read through the libraries (not through the window).

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ImageSection.h"
#include "PictureMap.h"
#include "ThemeDiff.h"

namespace fixture {

// The file system path of a path the window takes.
std::filesystem::path toPath(const QString &path);

// Runs `program` with `arguments` and waits for it (two minutes at most); its exit status, -1 when it did not end.
int runProgram(const QString &program, const QStringList &arguments);

// The theme core's comparison of the theme files `a` and `b` (their reader's warnings dropped).
Theme::ThemeDiff compareFiles(const QString &a, const QString &b);

// Writes a sample theme of `pictures` pictures to `path` and returns `path`.
QString writeSample(const QString &path, int pictures, uint32_t seed = 1);

// The file as a fresh open and unpack sees it.
struct ThemeContent {
    std::vector<ImageSection::HeaderRecord> header;
    Theme::PictureMap pictures;
    std::vector<std::vector<uint8_t>> sections;  // data of every binary section
    std::vector<bool> crc16Valid;                // whether each section's stored CRC-16 matches its data
    std::vector<std::vector<uint8_t>> archives;  // the picture archives of section 1, as stored
};
ThemeContent load(const QString &path);

// Index of the first picture of EIF `type` in `content`, -1 when there is none.
int firstOfType(const ThemeContent &content, uint8_t type);

// Rewrites the theme at `path` with the archive members of the given pictures renamed.
void renameMembers(const QString &path, const std::map<int, std::string> &names);

// Rewrites the theme at `path` with picture `index` cut short after its EIF header and stored under the member name
// `name`: the archive and the name still read, the picture no longer decodes.
void breakPicture(const QString &path, int index, const std::string &name);

// Rewrites the theme at `path` keeping only its first binary section.
void keepOnlyFirstSection(const QString &path);

// Rewrites the theme at `path` with a wrong CRC-16 stored for section `index`: the file still opens, with a warning.
void spoilSectionChecksum(const QString &path, size_t index);

// Rewrites the theme at `path` with picture `picture`'s descriptor claiming `width`: it opens, with a warning.
void spoilDescriptorWidth(const QString &path, int picture, uint32_t width);

// The picture's pixels moved around (rows rotated by half, then mirrored): other content, same colours.
std::vector<uint8_t> shuffledPixels(const Theme::PictureMap &pictures, int key);

// Writes a 32-bit BMP with alpha of the given RGBA pixels.
void writeBmp(const QString &path, uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba);

// RGBA pixels of a picture that uses few colours (so a 16-bit palette holds them exactly).
std::vector<uint8_t> fewColourPixels(uint32_t width, uint32_t height, uint8_t shade);

// Whether a shown image has exactly the given RGBA pixels, as far as display can tell (colours are
// compared premultiplied by their alpha, as pixmaps keep them).
bool showsPixels(const QImage &shown, const std::vector<uint8_t> &rgba, int width, int height);

bool sameRecords(const std::vector<ImageSection::HeaderRecord> &a, const std::vector<ImageSection::HeaderRecord> &b);

}  // namespace fixture
