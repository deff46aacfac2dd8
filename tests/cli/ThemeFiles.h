#pragma once
// Theme files for the end-to-end tests: sample themes from the generator, variants made with the libraries, and
// reading back what the tool wrote.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ImageSection.h"
#include "PictureMap.h"
#include "ThemeOpen.h"
#include "VbfFile.h"

// A small sample theme from the generator, written once per test run; commands must never change it.
const std::filesystem::path &sampleTheme();

// A fresh empty folder for one test, below a temporary folder of the test process.
std::filesystem::path freshFolder(const std::string &name);

// Opens `file`, lets `edit` change the container and saves it to `out`. The reader's warnings are swallowed.
void rewriteVbf(const std::filesystem::path &file, const std::filesystem::path &out,
                const std::function<void(VbfFile &)> &edit);

// Like rewriteVbf, for edits of the parsed image section (section 1).
void rewriteImageSection(const std::filesystem::path &file, const std::filesystem::path &out,
                         const std::function<void(ImageSection &)> &edit);

// Data of section `index` of `file`.
std::vector<uint8_t> sectionData(const std::filesystem::path &file, uint8_t index);

// Section 1 of `file`, parsed.
ImageSection imageSectionOf(const std::filesystem::path &file);

// `file` as the theme core opens it: the theme holds the file's bytes, in which its pictures' archives lie.
Theme::OpenedTheme themeOf(const std::filesystem::path &file);

// The RGBA pixels of picture `index` of `pictures`, decoded by the theme core.
std::vector<uint8_t> pixelsOf(const Theme::PictureMap &pictures, int index);

// The pictures of themeOf(sampleTheme()), opened once per test run.
const Theme::PictureMap &sampleThemePictures();
