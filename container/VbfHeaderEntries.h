#pragma once
// Locating the two entries of a VBF ASCII header that the library interprets.
//
// The entries are defined by ECMAScript regular expressions:
//   checksum entry            \bfile_checksum.*=.*0x(.*);
//   byte-count entry (read)   \bBytes:.*?(\d+)
//   byte-count text (write)   // Bytes:    \d+
// A file without a closing header brace is header from end to end, so the header may be megabytes of binary
// bytes; std::regex recurses once per character and backtracks cubically on such lines. These finders give the
// same first match as std::regex_search with those patterns (none of which can cross a line end), in linear
// time and constant stack.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Position of one match within the header: the whole match [begin, end) and its capture [captureBegin,
// captureEnd) (the whole match again for the write-side byte-count text, which has no group).
struct VbfHeaderEntry {
    size_t begin = 0;
    size_t end = 0;
    size_t captureBegin = 0;
    size_t captureEnd = 0;
};

// Length of the header at the start of `size` bytes, found as the reader finds it: up to and including the "}"
// that brings the count of "{" minus "}" back to exactly 0. Nothing when no brace does (the reader then takes
// every byte for the header).
std::optional<size_t> findHeaderEnd(const uint8_t *data, size_t size);

// The same count carried over pieces of the header read one after another: `depth` (0 before the first piece) is the
// count after the bytes seen before `data` and is brought up to date. Returns the end's offset within `data`.
std::optional<size_t> findHeaderEnd(const uint8_t *data, size_t size, long &depth);

// The checksum entry's text (the capture) as a 32-bit value, converted like a 32-bit std::stoul (the one on this
// platform has 64 bits): a "-" negates modulo 2^32, and only a magnitude beyond 32 bits is out of range.
// Throws std::invalid_argument "file_checksum value is not a hexadecimal number" and std::out_of_range
// "file_checksum value 0x15125455E is wider than 32 bits".
uint32_t checksumValue(const std::string &text);

// First match of the checksum entry, or nothing.
std::optional<VbfHeaderEntry> findChecksumEntry(const std::string &header);

// First match of the read-side byte-count entry; its capture is the digit run.
std::optional<VbfHeaderEntry> findByteCountEntry(const std::string &header);

// First match of the write-side byte-count text "// Bytes:    " followed by digits.
std::optional<VbfHeaderEntry> findByteCountText(const std::string &header);

// Replaces every occurrence of `from` (not empty) in `text` by `to`, searching on right behind each inserted
// text, so a `to` that contains `from` does not loop.
void replaceEvery(std::string &text, const std::string &from, const std::string &to);

// Replaces each occurrence of `from` (not empty) in `text` that stands as a whole value by `to`: an occurrence
// glued to a word character (letter, digit, "_") on a side where `from` has one is part of a longer number or
// word and stays, except that a "0x" or "0X" prefix in front counts as a separator. Searches on behind each
// inserted text.
void replaceWholeValues(std::string &text, const std::string &from, const std::string &to);
