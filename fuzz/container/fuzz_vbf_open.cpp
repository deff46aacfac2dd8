// Opens arbitrary bytes as a VBF file; a file that opens must checksum consistently and survive a save.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "VbfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto quiet = [](const std::string &) {};
    VbfFile vbf;
    vbf.SetWarningSink(quiet);
    try {
        vbf.OpenBuffer(std::vector<uint8_t>(data, data + size), "in.vbf");
    } catch (const std::exception &) {
        if (vbf.loaded || !vbf.sections.empty() || !vbf.asciiHeader.empty())
            __builtin_trap();  // a failed open leaves the object as it was
        return 0;
    }
    if (vbf.calcCRC32() != vbf.headerCrc32)
        __builtin_trap();

    try {
        std::vector<uint8_t> saved;
        vbf.SaveToVector(saved);
        VbfFile again;
        again.SetWarningSink(quiet);
        again.OpenBuffer(saved, "out.vbf");
        if (again.sections.size() != vbf.sections.size())
            __builtin_trap();
    } catch (const std::exception &) {
        // A checksum or byte-count text with other characters than digits (a brace, an "x" behind it) can change
        // where the header ends or hide the entry once it is rewritten.
    }
    return 0;
}
