/*
 * Pairs the lines of two headers by position and reports the pairs that differ once the derived
 * parts are removed. Each header is split twice, as it stands and without those parts;
 * compareHeaders decides by the second form and reports the first. One index serves both forms
 * only because the removal leaves every line end in place. Lines are not realigned, so an inserted
 * line shifts the pairing of all that follow.
 */
#include "HeaderDiff.h"

#include "VbfHeaderEntries.h"

#include <algorithm>

namespace Theme {

namespace {

// One header cut into lines, each also in the form it is compared in.
struct HeaderLines {
    std::vector<std::string> shown;
    std::vector<std::string> compared;
};

// There is one more line than there are line ends: "a\nb\n" gives "a", "b" and "". A missing final
// line end therefore shows up as a difference.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    lines.push_back(text.substr(begin));
    return lines;
}

size_t lineEnd(const std::string &text, size_t from)
{
    // Stopping at "\r" too keeps it in the compared line, so a change of line-end style is still
    // seen.
    const size_t end = text.find_first_of("\r\n", from);
    return end == std::string::npos ? text.size() : end;
}

// The header without the checksum entry's value and without the byte-count comment. Neither part spans a line
// end, so the result has the same lines as `header`.
std::string withoutDerivedParts(const std::string &header)
{
    // Marking instead of erasing keeps the offsets of both entries valid, in whichever order they
    // stand.
    std::vector<bool> dropped(header.size(), false);
    const auto drop = [&dropped](size_t begin, size_t end) {
        std::fill(dropped.begin() + static_cast<std::ptrdiff_t>(begin),
                  dropped.begin() + static_cast<std::ptrdiff_t>(end), true);
    };
    if (const auto checksum = findChecksumEntry(header))
        drop(checksum->captureBegin, checksum->captureEnd);
    if (const auto byteCount = findByteCountEntry(header))
        drop(byteCount->begin, lineEnd(header, byteCount->begin));
    std::string kept;
    kept.reserve(header.size());
    for (size_t i = 0; i < header.size(); ++i)
        if (!dropped[i])
            kept += header[i];
    return kept;
}

HeaderLines linesOf(const std::string &header) { return {splitLines(header), splitLines(withoutDerivedParts(header))}; }

std::optional<std::string> lineAt(const std::vector<std::string> &lines, size_t index)
{
    if (index < lines.size())
        return lines[index];
    return std::nullopt;
}

}  // namespace

HeaderDiff compareHeaders(const std::string &a, const std::string &b)
{
    const HeaderLines linesA = linesOf(a);
    const HeaderLines linesB = linesOf(b);
    HeaderDiff diff;
    const size_t count = std::max(linesA.shown.size(), linesB.shown.size());
    for (size_t i = 0; i < count; ++i) {
        const auto comparedA = lineAt(linesA.compared, i);
        const auto comparedB = lineAt(linesB.compared, i);
        // An absent line is unequal to an empty one, so an added blank line is reported too.
        if (comparedA != comparedB)
            diff.lines.push_back({static_cast<int>(i) + 1, lineAt(linesA.shown, i), lineAt(linesB.shown, i)});
    }
    return diff;
}

}  // namespace Theme
