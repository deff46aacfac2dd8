#pragma once
// Collects what is written to std::cout for a while.

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace clustertool {

// The VBF reader writes its "Warn. ..." lines to std::cout; while one of these lives they are collected
// instead, so that data on standard output (a JSON document, a table) is never interleaved with them.
class CoutCapture {
public:
    CoutCapture();
    ~CoutCapture();
    CoutCapture(const CoutCapture &) = delete;
    CoutCapture &operator=(const CoutCapture &) = delete;

    // The complete lines written so far, line ends removed.
    std::vector<std::string> lines() const;

private:
    std::ostringstream m_buffer;
    std::streambuf *m_previous;
};

}  // namespace clustertool
