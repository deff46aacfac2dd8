// Opens arbitrary bytes as a VBF file; a file that opens must checksum consistently and survive a save.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "VbfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto quiet = [](const std::string &) {};
    VbfFile vbf;
    try {
        vbf.OpenBuffer(std::vector<uint8_t>(data, data + size), "in.vbf", quiet);
    } catch (const std::exception &) {
        if (vbf.loaded || !vbf.sections.empty() || !vbf.asciiHeader.empty())
            __builtin_trap();  // a failed open leaves the object as it was
        return 0;
    }
    if (vbf.calcCRC32() != vbf.headerCrc32)
        __builtin_trap();

    // A save either refuses (a header that would not read back) or writes a file that reopens as the same one.
    std::vector<uint8_t> saved;
    try {
        vbf.SaveToVector(saved);
    } catch (const std::runtime_error &) {
        return 0;
    }
    VbfFile again;
    try {
        again.OpenBuffer(saved, "out.vbf", quiet);
    } catch (const std::exception &) {
        __builtin_trap();
    }
    if (again.sections.size() != vbf.sections.size() || again.headerCrc32 != vbf.headerCrc32 ||
        again.asciiHeader != vbf.asciiHeader)
        __builtin_trap();
    return 0;
}
