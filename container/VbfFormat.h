#pragma once
// The fixed facts of the VBF format, in one place for the reader, the writer, the folder import and the tests.
//
// A file is an ASCII header (up to the brace that closes the header block) followed by section frames back to
// back: address (u32 big-endian), data length N (u32 big-endian), N data bytes, CRC-16 of the data (u16
// big-endian). The header's checksum entry holds the CRC-32 of all frames; its byte-count entry holds the length
// of the binary data minus kByteCountBias.

#include <cstddef>
#include <cstdint>

namespace VbfFormat {

constexpr size_t kAddressSize = 4;
constexpr size_t kLengthSize = 4;
constexpr size_t kCrc16Size = 2;
// The bytes in front of a frame's data: address and length.
constexpr size_t kFrameHeadSize = kAddressSize + kLengthSize;
// What a frame takes beside its data bytes.
constexpr size_t kFrameOverhead = kFrameHeadSize + kCrc16Size;

// The byte-count entry's number is the length of the binary data minus this.
constexpr uint32_t kByteCountBias = 20;

// Keywords of the two header entries the library interprets, and the exact text the writer puts in front of the
// byte count.
constexpr char kChecksumKeyword[] = "file_checksum";
constexpr char kByteCountKeyword[] = "Bytes:";
constexpr char kByteCountText[] = "// Bytes:    ";

// The checksum text a save writes: this many upper-case hexadecimal digits behind the entry's "0x".
constexpr int kChecksumDigits = 8;

// The reader looks for the end of the header in this many bytes at most: a file whose header does not end within
// them (and that goes on behind them) is no VBF file, whatever its size; the writer refuses a longer header.
constexpr size_t kMaxHeaderSize = 4 * 1024 * 1024;

// The file name a container gets from a folder import.
constexpr char kImportedFileName[] = "imported.vbf";

}  // namespace VbfFormat
