#include "VbfHeaderEntries.h"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "VbfFormat.h"

namespace {

// Characters of ECMAScript's \w in the classic locale.
bool isWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "." does not match these, so no entry spans them.
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Calls `find(line, offset)` for each line of `text` in order and returns the first match found.
template <typename FindInLine>
std::optional<VbfHeaderEntry> firstInLines(const std::string &text, FindInLine find)
{
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = begin;
        while (end < text.size() && !isLineEnd(text[end]))
            ++end;
        if (auto entry = find(std::string_view(text).substr(begin, end - begin), begin))
            return entry;
        begin = end + 1;
    }
    return std::nullopt;
}

// First occurrence of `word` at or after `from` that starts at a word boundary (its first character being a
// word character, the one before it must not be). The line start counts as a boundary: the character before
// a line is a line end, or there is none.
size_t findAtWordStart(std::string_view line, std::string_view word, size_t from)
{
    for (size_t pos = line.find(word, from); pos != std::string_view::npos; pos = line.find(word, pos + 1)) {
        if (pos == 0 || !isWordChar(line[pos - 1]))
            return pos;
    }
    return std::string_view::npos;
}

// Whether text[pos] is preceded by a "0x" or "0X" that itself starts a word.
bool followsHexPrefix(const std::string &text, size_t pos)
{
    return pos >= 2 && (text[pos - 1] == 'x' || text[pos - 1] == 'X') && text[pos - 2] == '0' &&
           (pos == 2 || !isWordChar(text[pos - 3]));
}

// Whether text[pos, pos + length) (not empty) is not glued to a word character before or after it.
bool standsAlone(const std::string &text, size_t pos, size_t length)
{
    const size_t end = pos + length;
    const bool gluedBefore =
        isWordChar(text[pos]) && pos > 0 && isWordChar(text[pos - 1]) && !followsHexPrefix(text, pos);
    const bool gluedAfter = isWordChar(text[end - 1]) && end < text.size() && isWordChar(text[end]);
    return !gluedBefore && !gluedAfter;
}

size_t digitRunEnd(std::string_view line, size_t pos)
{
    while (pos < line.size() && isDigit(line[pos]))
        ++pos;
    return pos;
}

// \bfile_checksum.*=.*0x(.*);  The greedy groups take the last ";" of the line, the last "0x" that ends
// before it, and any "=" between the keyword and that "0x"; the earliest keyword leaves the most room.
std::optional<VbfHeaderEntry> checksumInLine(std::string_view line, size_t offset)
{
    static constexpr std::string_view kKeyword = VbfFormat::kChecksumKeyword;
    const size_t semicolon = line.rfind(';');
    if (semicolon == std::string_view::npos || semicolon < 2)
        return std::nullopt;
    const size_t prefix = line.rfind("0x", semicolon - 2);
    if (prefix == std::string_view::npos)
        return std::nullopt;
    const size_t keyword = findAtWordStart(line, kKeyword, 0);
    if (keyword == std::string_view::npos || keyword + kKeyword.size() > prefix)
        return std::nullopt;
    const size_t equals = line.substr(0, prefix).find('=', keyword + kKeyword.size());
    if (equals == std::string_view::npos)
        return std::nullopt;
    return VbfHeaderEntry{offset + keyword, offset + semicolon + 1, offset + prefix + 2, offset + semicolon};
}

// \bBytes:.*?(\d+)  The lazy group stops at the first digit after the keyword.
std::optional<VbfHeaderEntry> byteCountInLine(std::string_view line, size_t offset)
{
    static constexpr std::string_view kKeyword = VbfFormat::kByteCountKeyword;
    const size_t keyword = findAtWordStart(line, kKeyword, 0);
    if (keyword == std::string_view::npos)
        return std::nullopt;
    size_t digits = keyword + kKeyword.size();
    while (digits < line.size() && !isDigit(line[digits]))
        ++digits;
    if (digits == line.size())
        return std::nullopt;
    const size_t end = digitRunEnd(line, digits);
    return VbfHeaderEntry{offset + keyword, offset + end, offset + digits, offset + end};
}

// // Bytes:    \d+
std::optional<VbfHeaderEntry> byteCountTextInLine(std::string_view line, size_t offset)
{
    static constexpr std::string_view kText = VbfFormat::kByteCountText;
    for (size_t pos = line.find(kText); pos != std::string_view::npos; pos = line.find(kText, pos + 1)) {
        const size_t digits = pos + kText.size();
        const size_t end = digitRunEnd(line, digits);
        if (end > digits)
            return VbfHeaderEntry{offset + pos, offset + end, offset + pos, offset + end};
    }
    return std::nullopt;
}

bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "file_checksum value 0x15125455E is wider than 32 bits", the number shown as the conversion read it.
std::string tooWide(const std::string &text)
{
    size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    std::string shown;
    if (text[pos] == '-' || text[pos] == '+')
        shown += text[pos++];
    if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0)
        pos += 2;
    shown += "0x";
    for (; pos < text.size() && isHexDigit(text[pos]); ++pos)
        shown += text[pos];
    return "file_checksum value " + shown + " is wider than 32 bits";
}

}  // namespace

std::optional<size_t> findHeaderEnd(const uint8_t *data, size_t size)
{
    long depth = 0;
    return findHeaderEnd(data, size, depth);
}

std::optional<size_t> findHeaderEnd(const uint8_t *data, size_t size, long &depth)
{
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '{') {
            ++depth;
        } else if (data[i] == '}') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return std::nullopt;
}

uint32_t checksumValue(const std::string &text)
{
    unsigned long value = 0;
    try {
        value = std::stoul(text, nullptr, 16);
    } catch (const std::invalid_argument &) {
        throw std::invalid_argument("file_checksum value is not a hexadecimal number");
    } catch (const std::out_of_range &) {
        throw std::out_of_range(tooWide(text));
    }
    const size_t sign = text.find_first_not_of(" \t\n\v\f\r");
    const bool negative = sign != std::string::npos && text[sign] == '-';
    const unsigned long magnitude = negative ? 0 - value : value;
    if (magnitude > std::numeric_limits<uint32_t>::max())
        throw std::out_of_range(tooWide(text));
    return static_cast<uint32_t>(value);
}

std::optional<VbfHeaderEntry> findChecksumEntry(const std::string &header)
{
    return firstInLines(header, checksumInLine);
}

std::optional<VbfHeaderEntry> findByteCountEntry(const std::string &header)
{
    return firstInLines(header, byteCountInLine);
}

std::optional<VbfHeaderEntry> findByteCountText(const std::string &header)
{
    return firstInLines(header, byteCountTextInLine);
}

void replaceEvery(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

void replaceWholeValues(std::string &text, const std::string &from, const std::string &to)
{
    size_t pos = text.find(from);
    while (pos != std::string::npos) {
        if (standsAlone(text, pos, from.size())) {
            text.replace(pos, from.size(), to);
            pos = text.find(from, pos + to.size());
        } else {
            pos = text.find(from, pos + 1);
        }
    }
}
