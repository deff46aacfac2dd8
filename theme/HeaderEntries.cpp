/*
 * Extracts the entries of the form name = value; from header text, in text order and also from
 * inside blocks. readHeaderEntries drives one HeaderScanner forward through name, equals sign and
 * value, each step starting where the last one stopped. Comments and quoted strings are passed as
 * units, so a semicolon or brace within them has no effect. A value without its closing semicolon
 * ends the reading, and the entries found before it are kept.
 */
#include "HeaderEntries.h"

#include <algorithm>
#include <string_view>

namespace Theme {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// Plain comparisons do not depend on the locale, and bytes above 0x7F belong to no name.
bool startsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool continuesName(char c) { return startsName(c) || (c >= '0' && c <= '9'); }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A walk over the header text that steps over comments and quoted strings as units.
class HeaderScanner {
public:
    explicit HeaderScanner(const std::string &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    size_t pos() const { return m_pos; }
    char current() const { return m_text[m_pos]; }
    void advance() { ++m_pos; }

    // Steps over a comment starting here; false when none does.
    bool skipComment()
    {
        // compare accepts a position equal to the text's size and then finds no match, so this may
        // be called at the end; a position beyond it would throw. The scanner therefore never
        // moves past the size.
        if (m_text.compare(m_pos, 2, "//") == 0) {
            const size_t end = m_text.find_first_of("\r\n", m_pos);
            m_pos = end == std::string::npos ? m_text.size() : end;
            return true;
        }
        if (m_text.compare(m_pos, 2, "/*") == 0) {
            const size_t end = m_text.find("*/", m_pos + 2);
            m_pos = end == std::string::npos ? m_text.size() : end + 2;
            return true;
        }
        return false;
    }

    // Steps over a quoted string starting here (a backslash escapes the next character); false when none does.
    bool skipString()
    {
        // Reads the current character unchecked, so callers must not be at the end.
        if (current() != '"')
            return false;
        for (++m_pos; m_pos < m_text.size() && m_text[m_pos] != '"'; ++m_pos) {
            if (m_text[m_pos] == '\\')
                ++m_pos;
        }
        // A missing closing quote, or a backslash as the last character, can carry the position
        // past the end; this brings it back to the size.
        m_pos = std::min(m_pos + 1, m_text.size());
        return true;
    }

    void skipBlanksAndComments()
    {
        for (;;) {
            if (!atEnd() && isBlank(current()))
                advance();
            else if (!skipComment())
                return;
        }
    }

    // The result is a view into the scanned text and is empty when no name character stands here.
    std::string_view name()
    {
        const size_t begin = m_pos;
        while (!atEnd() && continuesName(current()))
            advance();
        return std::string_view(m_text).substr(begin, m_pos - begin);
    }

    // From just behind an "=": the value up to the ";" that ends it, the scanner then behind that ";". Nothing when
    // the text ends first.
    bool value(std::string_view &value)
    {
        const size_t begin = m_pos;
        // A semicolon inside braces belongs to the value: in "x = {a; b};" only the last one ends
        // it. A stray closing brace makes the depth negative, which still lets a semicolon end the
        // value.
        long depth = 0;
        while (!atEnd()) {
            if (skipComment() || skipString())
                continue;
            const char c = current();
            if (c == ';' && depth <= 0) {
                value = std::string_view(m_text).substr(begin, m_pos - begin);
                advance();
                return true;
            }
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            advance();
        }
        return false;
    }

private:
    const std::string &m_text;
    size_t m_pos = 0;
};

// The value as reported: trimmed, and without the quotes of a value that is a single quoted string.
std::string valueText(std::string_view raw)
{
    const std::string_view text = trimmed(raw);
    if (text.size() >= 2 && text.front() == '"') {
        // The scanner keeps a reference to a std::string, so the view is copied into one that
        // outlives it.
        const std::string value(text);
        HeaderScanner string(value);
        string.skipString();
        // The quotes go only if the first string spans the whole value: "a" "b" stops after the
        // first string and is kept as it stands. Escapes inside the quotes are not decoded.
        if (string.pos() == value.size() && value.back() == '"')
            return value.substr(1, value.size() - 2);
    }
    return std::string(text);
}

}  // namespace

std::vector<HeaderEntry> readHeaderEntries(const std::string &header)
{
    std::vector<HeaderEntry> entries;
    HeaderScanner scan(header);
    while (!scan.atEnd()) {
        if (scan.skipComment() || scan.skipString())
            continue;
        // A name may not begin in the middle of a word: without the second test, "2x = 1;" would
        // yield an entry x.
        if (!startsName(scan.current()) || (scan.pos() > 0 && continuesName(header[scan.pos() - 1]))) {
            scan.advance();
            continue;
        }
        const std::string_view name = scan.name();
        scan.skipBlanksAndComments();
        if (scan.atEnd() || scan.current() != '=')
            continue;  // a block's name ("header {") or loose text
        scan.advance();
        std::string_view value;
        if (!scan.value(value))
            break;
        // Both views are copied here, so the entries do not depend on the header's lifetime.
        entries.push_back({std::string(name), valueText(value)});
    }
    return entries;
}

// Joins lines by turning each run of line breaks, with the spaces and tabs around it, into one
// space: "a  \r\n\t b" gives "a b". The space is written only once another character follows, so a
// break at the end adds nothing, while one at the start leaves a leading space.
std::string valueOnOneLine(const std::string &value)
{
    std::string line;
    bool inBreak = false;
    for (const char c : value) {
        if (c == '\n' || c == '\r') {
            inBreak = true;
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            continue;
        }
        if (inBreak && (c == ' ' || c == '\t'))
            continue;
        if (inBreak)
            line += ' ';
        inBreak = false;
        line += c;
    }
    return line;
}

// Returns the first of several entries with the same name, or null when there is none. The pointer
// refers into the vector and lasts only as long as its elements stay in place.
const HeaderEntry *findHeaderEntry(const std::vector<HeaderEntry> &entries, const std::string &name)
{
    for (const HeaderEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

}  // namespace Theme
