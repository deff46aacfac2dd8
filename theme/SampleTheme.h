#pragma once
// Deterministic sample themes for tests, benchmarks, demos and the command-line tool's "sample" command.

#include "SectionContent.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Theme {

struct SampleOptions {
    int pictures = 300;  // image items; 0 to 5000
    int fonts = 3;       // font items; 0 to 100
    uint32_t seed = 1;   // same options, same bytes
    // Every section LZSS-compressed (data_format_identifier 0x10), its CRC-16 over the decompressed data or, as some
    // writers have it, over the stored bytes.
    bool lzss = false;
    Crc16Basis lzssCrc = Crc16Basis::Decompressed;
    // The header carries the entries of a signed file (sw_signature_dev and a verification block).
    bool signature = false;
};

// Builds a complete VBF file: a text header with a checksum entry and a "// Bytes:    " entry, and three binary
// sections, section 1 being the image section (all stored as `options` asks). Pictures mix the EIF types (about a third
// 8-bit, half 16-bit in palette groups of 1 to 12 sharing one palette block, in which the entries no member uses are
// zero, the rest 32-bit), sizes from 8x8 to 800x480 and artwork-like content (gradients, shapes, anti-aliased edges,
// transparency), with unique member names, some in folders ("needles/needle_03.eif"); about two header records
// per picture. Same options give the same bytes.
// Throws std::invalid_argument for counts out of range.
std::vector<uint8_t> makeSampleTheme(const SampleOptions &options = {});

// Writes makeSampleTheme(options) to `out` atomically (AtomicFileWriter: a temporary file beside it, renamed over it
// once complete; parent folders must exist). Throws std::runtime_error "Can't write sample theme '<out>': <the system's
// reason>" when the file cannot be created or written (`out` is then as it was), plus makeSampleTheme's errors.
void writeSampleTheme(const std::filesystem::path &out, const SampleOptions &options = {});

// The image-section blob alone (section 1 of makeSampleTheme, decompressed), for tests that need no VBF around it.
std::vector<uint8_t> makeSampleImageSection(const SampleOptions &options = {});

}  // namespace Theme
