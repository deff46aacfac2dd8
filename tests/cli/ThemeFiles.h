#pragma once
// Theme files for the end-to-end tests: sample themes from the generator, variants made with the libraries, and
// reading back what the tool wrote.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ImageSection.h"
#include "PictureRecord.h"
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

// Every picture of `file`, decoded by the theme core.
Theme::PictureMap picturesOf(const std::filesystem::path &file);

// picturesOf(sampleTheme()), decoded once per test run.
const Theme::PictureMap &sampleThemePictures();
