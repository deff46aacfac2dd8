#pragma once
// Deterministic sample themes for tests, benchmarks, demos and the command-line tool's "sample" command.

#include "SectionContent.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Theme {

// Where the sample's fonts come from: the Debian package fonts-dejavu-core (freely licensed fonts).
extern const char *const kSampleFontFolder;

// The largest sample: a theme of this many pictures measures how the programs scale.
constexpr int kMaxSamplePictures = 20000;

struct SampleOptions {
    int pictures = 300;  // image items; 0 to kMaxSamplePictures
    int fonts = 3;       // font items; 0 to 100
    uint32_t seed = 1;   // same options (and font files), same bytes
    // The folder of the font files (sampleFontFiles names them), read when the sample is made.
    std::filesystem::path fontFolder = kSampleFontFolder;
    // Every section LZSS-compressed (data_format_identifier 0x10), its CRC-16 over the decompressed data or, as some
    // writers have it, over the stored bytes.
    bool lzss = false;
    Crc16Basis lzssCrc = Crc16Basis::Decompressed;
    // The header carries the entries of a signed file (sw_signature_dev and a verification block).
    bool signature = false;
};

// The file names of the sample's fonts inside the font folder, in the order the items take them: DejaVu Sans, DejaVu
// Serif Bold, DejaVu Sans Mono, DejaVu Sans Bold, DejaVu Serif, DejaVu Sans Mono Bold; a sample with more fonts
// starts over from the first.
const std::vector<std::string> &sampleFontFiles();

// Builds a complete VBF file: a text header with a checksum entry and a "// Bytes:    " entry, and three binary
// sections, section 1 being the image section (all stored as `options` asks). Pictures mix the EIF types (about a third
// 8-bit, half 16-bit in palette groups of 1 to 12 sharing one palette block, in which the entries no member uses are
// zero, the rest 32-bit), sizes from 8x8 to 800x480 and artwork-like content (gradients, shapes, anti-aliased edges,
// transparency), with unique member names, some in folders ("needles/needle_03.eif"); about two header records
// per picture; the font items are real fonts, byte for byte the files sampleFontFiles names in options.fontFolder.
// Same options give the same bytes as long as the font files stay the same.
// Throws std::invalid_argument for counts out of range, and std::runtime_error "Sample theme: can't read the font
// <path> (Debian package fonts-dejavu-core)" when a font file is missing or unreadable.
std::vector<uint8_t> makeSampleTheme(const SampleOptions &options = {});

// Writes makeSampleTheme(options) to `out` atomically (AtomicFileWriter: a temporary file beside it, renamed over it
// once complete; parent folders must exist). Throws std::runtime_error "Can't write sample theme '<out>': <the system's
// reason>" when the file cannot be created or written (`out` is then as it was), plus makeSampleTheme's errors.
void writeSampleTheme(const std::filesystem::path &out, const SampleOptions &options = {});

// The image-section blob alone (section 1 of makeSampleTheme, decompressed), for tests that need no VBF around it.
std::vector<uint8_t> makeSampleImageSection(const SampleOptions &options = {});

}  // namespace Theme
