// Imports an arbitrary configuration text against a fixed folder of header and section files.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "FTUtils.h"
#include "FuzzWorkDir.h"
#include "VbfFile.h"

namespace {

using testsupport::writeText;

const FuzzWorkDir &preparedFolder()
{
    static const FuzzWorkDir dir;
    static const bool prepared = [] {
        writeText(dir / "h.txt", "header {\n// Bytes:    0\nfile_checksum = 0x00000000;\n}");
        writeText(dir / "h2.txt", "x { file_checksum = 0x; }");
        writeText(dir / "s1.bin", std::string(40, '\x5a'));
        writeText(dir / "s2.bin", "");
        std::filesystem::create_directory(dir / "sub");
        writeText(dir / "sub" / "s3.bin", "abc");
        return true;
    }();
    (void)prepared;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzWorkDir &dir = preparedFolder();
    std::cout.setstate(std::ios::badbit);  // keep the warnings off the fuzzer's output

    FTUtils::bufferToFile(dir / "config.json", data, static_cast<int32_t>(size));
    VbfFile vbf;
    try {
        vbf.Import(dir / "config.json");
    } catch (const std::exception &) {
        return 0;
    }
    if (!vbf.loaded || vbf.calcCRC32() != vbf.headerCrc32)
        __builtin_trap();
    try {
        vbf.SaveToFile(dir / "out.vbf");
        VbfFile again;
        again.OpenFile(dir / "out.vbf");
    } catch (const std::exception &) {
    }
    return 0;
}
