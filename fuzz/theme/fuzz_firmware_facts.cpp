// What the theme core reads of a VBF file beside its frames, on arbitrary bytes: the header's entries, its data format
// and signature entries, and every section's facts (a compressed section decompressed to judge its CRC-16). Nothing
// but the container's own errors may come out; every entry has a name that is a word, and its value shown on one line
// holds no line end.
#include "DataFormat.h"
#include "HeaderEntries.h"
#include "SectionContent.h"
#include "SignatureEntries.h"
#include "VbfFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

bool isName(const std::string &name)
{
    const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
           std::all_of(name.begin(), name.end(), wordChar);
}

void checkEntries(const std::string &header)
{
    for (const Theme::HeaderEntry &entry : Theme::readHeaderEntries(header)) {
        if (!isName(entry.name))
            std::abort();
        if (Theme::valueOnOneLine(entry.value).find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    Theme::signatureWarning(header);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    checkEntries(std::string(bytes.begin(), bytes.end()));
    VbfFile vbf;
    try {
        vbf.OpenBuffer(bytes, "fuzz.vbf", [](const std::string &) {});
    } catch (const std::exception &) {
        return 0;
    }
    const Theme::DataFormat format = Theme::DataFormat::ofHeader(vbf.asciiHeader);
    for (const Theme::SectionFacts &facts : Theme::readSectionFacts(vbf, format)) {
        // A verdict exactly when the data could be read.
        if (facts.crc16Ok.has_value() == !facts.problem.empty())
            std::abort();
    }
    return 0;
}
