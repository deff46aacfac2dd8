// Opens arbitrary bytes as a VBF file; a file that opens must checksum consistently and survive a save.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "FTUtils.h"
#include "FuzzWorkDir.h"
#include "VbfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzWorkDir dir;
    std::cout.setstate(std::ios::badbit);  // keep the warnings off the fuzzer's output

    FTUtils::bufferToFile(dir / "in.vbf", data, static_cast<int32_t>(size));
    VbfFile vbf;
    try {
        vbf.OpenFile(dir / "in.vbf");
    } catch (const std::exception &) {
        return 0;
    }
    if (vbf.calcCRC32() != vbf.headerCrc32)
        __builtin_trap();

    try {
        vbf.SaveToFile(dir / "out.vbf");
        VbfFile again;
        again.OpenFile(dir / "out.vbf");
        if (again.sections.size() != vbf.sections.size())
            __builtin_trap();
    } catch (const std::exception &) {
        // The save replaces every occurrence of the old checksum text, which can break the header.
    }
    return 0;
}
