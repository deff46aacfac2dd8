/*
 * Swaps std::cout's stream buffer for a string buffer on construction and puts the old one back on
 * destruction, so nested captures must end in reverse order.
 */
#include "CoutCapture.h"

#include <iostream>

namespace clustertool {

CoutCapture::CoutCapture() : m_previous(std::cout.rdbuf(m_buffer.rdbuf())) {}

CoutCapture::~CoutCapture() { std::cout.rdbuf(m_previous); }

std::vector<std::string> CoutCapture::lines() const
{
    std::vector<std::string> result;
    std::istringstream text(m_buffer.str());
    for (std::string line; std::getline(text, line);)
        result.push_back(line);
    return result;
}

}  // namespace clustertool
