// Imports an arbitrary configuration text against a fixed folder of header and section files.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzWorkDir.h"
#include "VbfFile.h"

namespace {

const std::string kOutsideText = "never read";

using testsupport::writeText;

// The folder holds the files a configuration may name, a subfolder, and links that point inside and outside it.
const FuzzWorkDir &preparedFolder()
{
    static const FuzzWorkDir dir;
    static const bool prepared = [] {
        std::filesystem::create_directory(dir / "cfg");
        writeText(dir / "cfg/h.txt", "header {\n// Bytes:    0\nfile_checksum = 0x00000000;\n}");
        writeText(dir / "cfg/h2.txt", "x { file_checksum = 0x; }");
        writeText(dir / "cfg/s1.bin", std::string(40, '\x5a'));
        writeText(dir / "cfg/s2.bin", "");
        std::filesystem::create_directory(dir / "cfg" / "sub");
        writeText(dir / "cfg/sub/s3.bin", "abc");
        writeText(dir / "outside.bin", kOutsideText);
        std::filesystem::create_symlink("s1.bin", dir / "cfg" / "inside-link");
        std::filesystem::create_symlink("../outside.bin", dir / "cfg" / "outside-link");
        return true;
    }();
    (void)prepared;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzWorkDir &dir = preparedFolder();
    const auto config = dir.write("cfg/config.json", data, size);
    VbfFile vbf;
    try {
        vbf.Import(config);
    } catch (const std::exception &) {
        if (vbf.loaded || !vbf.sections.empty())
            __builtin_trap();  // a failed import leaves the object as it was
        return 0;
    }
    if (!vbf.loaded || vbf.calcCRC32() != vbf.headerCrc32)
        __builtin_trap();
    // No file outside the configuration's folder is read.
    if (vbf.asciiHeader == kOutsideText)
        __builtin_trap();
    for (const auto &section : vbf.sections) {
        if (std::string(section->data.begin(), section->data.end()) == kOutsideText)
            __builtin_trap();
    }
    // A save either refuses (no checksum entry, a header that would not read back) or writes a file that reopens
    // as the same one.
    std::vector<uint8_t> saved;
    try {
        vbf.SaveToVector(saved);
    } catch (const std::runtime_error &) {
        return 0;
    }
    VbfFile again;
    try {
        again.OpenBuffer(saved, "out.vbf", [](const std::string &) {});
    } catch (const std::exception &) {
        __builtin_trap();
    }
    if (again.sections.size() != vbf.sections.size() || again.headerCrc32 != vbf.headerCrc32)
        __builtin_trap();
    return 0;
}
