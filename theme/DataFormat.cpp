/*
 * Parses the data_format_identifier entry into a number and puts it back into words. Text that is
 * no valid number leaves the value empty but is kept for name().
 */
#include "DataFormat.h"

#include <cstdio>
#include <cstdlib>

namespace Theme {

namespace {

const char *const kEntryName = "data_format_identifier";

// `text` as a number of 0 to 255 ("16", "0x10"), or nothing.
std::optional<uint8_t> formatValue(const std::string &text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;  // strtoul would take blanks and signs
    char *end = nullptr;
    // The base is chosen here rather than by strtoul, so "010" is ten and not octal eight.
    const unsigned long value =
        std::strtoul(text.c_str(), &end, text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0 ? 16 : 10);
    // "0x" alone fails here because parsing stops at the "x"; an overflow gives a huge value and
    // fails too.
    if (*end != '\0' || value > 0xFF)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

}  // namespace

DataFormat::DataFormat(const std::string &text) : m_value(formatValue(text)), m_text(text) {}

DataFormat DataFormat::of(const std::vector<HeaderEntry> &entries)
{
    const HeaderEntry *entry = findHeaderEntry(entries, kEntryName);
    return entry ? DataFormat(entry->value) : DataFormat();
}

DataFormat DataFormat::ofHeader(const std::string &header) { return of(readHeaderEntries(header)); }

std::string DataFormat::name() const
{
    if (!m_value)
        return m_text;
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(*m_value));
    return text;
}

std::string DataFormat::description() const
{
    if (plain())
        return "plain";
    if (lzss())
        return "LZSS compression";
    if (!m_value)
        return "unknown";
    // The value is present by now. For example, 0x21 gives compression 2, encryption 1.
    return "compression " + std::to_string(*m_value >> 4) + ", encryption " + std::to_string(*m_value & 0x0F);
}

}  // namespace Theme
