#pragma once
// LZSS, the compression of data format 0x10: one stream per binary section, bits read most significant first.
//
//   flag 1: the next 8 bits are a literal byte;
//   flag 0: the next 10 bits are a position P; P = 0 ends the stream; otherwise the next 4 bits are a count C, and
//           C + 2 bytes are copied one at a time from the ring, starting at ring index P - 1.
//
// The ring has kLzssRingSize bytes, all zero at the start. Every byte produced, literal or copied, is also written
// into the ring at a write index that starts at 0; ring indexes wrap. The bits after the end mark up to the next
// byte boundary are zero.

#include "ByteView.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Theme {

constexpr size_t kLzssRingSize = 1024;
// The most bytes one copy produces (C = 15).
constexpr size_t kLzssLongestCopy = 17;

// A stream that does not decode; the text is the cause, for the caller to put behind the section it names.
class LzssError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes the stream `stored` decodes to. Reads nothing beyond `stored`; bytes behind the end mark are ignored.
// Throws LzssError "the LZSS stream runs past the end of its block" when `stored` ends before the end mark, and "the
// LZSS stream decodes to more than <limit> bytes" when it would produce more than `limit` bytes.
std::vector<uint8_t> lzssDecompress(ByteView stored, size_t limit);

// A stream that lzssDecompress decodes to exactly `data`, end mark included (a greedy match over the ring). Never
// fails.
std::vector<uint8_t> lzssCompress(ByteView data);

}  // namespace Theme
