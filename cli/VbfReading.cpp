#include "VbfReading.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

namespace clustertool {

CoutCapture::CoutCapture() : m_previous(std::cout.rdbuf(m_buffer.rdbuf()))
{
}

CoutCapture::~CoutCapture()
{
    std::cout.rdbuf(m_previous);
}

std::vector<std::string> CoutCapture::lines() const
{
    std::vector<std::string> result;
    std::istringstream text(m_buffer.str());
    for (std::string line; std::getline(text, line);)
        result.push_back(line);
    return result;
}

void openVbf(VbfFile &vbf, const std::filesystem::path &path, std::vector<std::string> &warnings)
{
    CoutCapture capture;
    try {
        vbf.OpenFile(path);
    } catch (...) {
        warnings = capture.lines();
        throw;
    }
    warnings = capture.lines();
}

void openVbf(VbfFile &vbf, const std::filesystem::path &path, const Console &console)
{
    std::vector<std::string> warnings;
    try {
        openVbf(vbf, path, warnings);
    } catch (...) {
        for (const auto &line : warnings)
            console.message(line);
        throw;
    }
    for (const auto &line : warnings)
        console.message(line);
}

ImageSection readImageSection(VbfFile &vbf)
{
    std::vector<uint8_t> blob;
    if (vbf.GetSectionRaw(1, blob) != 0)
        throw std::runtime_error("Can't get image section");
    ImageSection section;
    section.Parse(blob);
    return section;
}

}  // namespace clustertool
