#pragma once
// Comparison of two VBF ASCII headers, line by line, leaving out what a save rewrites from the content.

#include <optional>
#include <string>
#include <vector>

namespace Theme {

// One line that differs. A line that only one header has holds nothing on the other side.
struct HeaderLineDiff {
    int line = 0;                  // counted from 1, as editors show it
    std::optional<std::string> a;  // the line in the first header, without its "\n"; nothing past its end
    std::optional<std::string> b;  // the same in the second header
};

struct HeaderDiff {
    std::vector<HeaderLineDiff> lines;  // ascending line numbers

    bool same() const { return lines.empty(); }
};

// Compares `a` and `b` line by line: line n of one with line n of the other, lines past the shorter header as
// added or removed. Lines end at "\n" (a "\r" before it belongs to the line). Two parts are left out because they
// follow from the binary data: the value of the checksum entry and the byte-count comment, from the byte-count
// entry's keyword to its line end (both entries as the container's reader finds them, findChecksumEntry and
// findByteCountEntry). The texts in the result are the lines as they stand, those parts included. Never throws
// except std::bad_alloc.
HeaderDiff compareHeaders(const std::string &a, const std::string &b);

}  // namespace Theme
