#pragma once
// Small fixtures for the theme-core tests: pictures, archives, image sections and VBF objects built in memory.

#include "ImageSection.h"
#include "PictureMap.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VbfFile.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace ThemeTest {

using testsupport::bytesFromText;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// width x height RGBA pixels with `colours` distinct opaque colours derived from `seed`.
std::vector<uint8_t> rgbaPattern(uint32_t width, uint32_t height, uint32_t seed, uint32_t colours = 16);

// The EIF stream of a picture of `type` made from `rgba` by the codec.
std::vector<uint8_t> eifOf(int type, uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba);

// A type-7 EIF stream with the given palette block and all pixels index 0, alpha 255.
std::vector<uint8_t> eif16WithPalette(uint32_t width, uint32_t height, const std::vector<uint8_t> &palette);

// A type-14 record of width x height pixels (rgbaPattern with `seed`) whose picture is held in memory, as a
// replacement is (not marked replaced, without an archive).
Theme::PictureRecord decodedRecord(int index, const std::string &name, uint16_t width, uint16_t height, uint32_t seed);

// A picture archive written by our own writer.
std::vector<uint8_t> zipOf(const std::vector<uint8_t> &data, const std::string &name);

// An image item for `archive` with the header values of `eif`.
ImageSection::Item imageItem(const std::vector<uint8_t> &archive, const std::vector<uint8_t> &eif);

// Serialised image section with the given image items, two header records and one font.
std::vector<uint8_t> sectionBlob(const std::vector<ImageSection::Item> &items);

// A loaded VBF object whose sections hold `sections` (section 1 is the image section when present), with a header
// that SaveToFile can update.
void fillVbf(VbfFile &vbf, const std::vector<std::vector<uint8_t>> &sections);

// Side of the pictures of ThemeParts (they are kPartSide x kPartSide - 1).
constexpr uint32_t kPartSide = 6;

// An image item holding the picture archive (member `name`, time `mtime`) of a picture of `type` made from `rgba`.
ImageSection::Item pictureItem(const std::string &name, int type, uint32_t width, uint32_t height,
                               const std::vector<uint8_t> &rgba, std::time_t mtime = 1000000000);

// Everything a small test theme is made of: a header, two sections around the image section, and an image section
// of two objects, three pictures (types 4, 7 and 14, one in a folder) and two fonts. Tests edit a copy.
struct ThemeParts {
    std::string header = "header {\n    // theme\n    file_checksum = 0x00000000;\n    // Bytes:    0\n}";
    // Addresses and data of the sections; the image section goes in at position 1.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sections{{0x1000, {1, 2, 3}}, {0x3000, {4, 5}}};
    ImageSection image;

    ThemeParts();

    static ImageSection::Item font(const std::vector<uint8_t> &bytes) { return {ImageSection::TTF, 0, 0, 0, bytes}; }
};

// Makes `vbf` the loaded file that `parts` describe (the image section at address 0x2000).
void build(VbfFile &vbf, const ThemeParts &parts);

// Runs a Python 3 snippet with the arguments; returns its standard output. Fails the test on a non-zero exit.
std::string runPython(const std::string &script, const std::vector<std::string> &arguments);

}  // namespace ThemeTest
