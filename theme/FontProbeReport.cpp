/*
 * Turns an inspection into a flat byte string and back. The put functions append fields and
 * ReportReader takes them off in the same order, so a change to one side needs its counterpart in
 * the other. Parsing demands an exact fit: a truncated report, an unknown kind or leftover bytes
 * give nothing.
 */
#include "FontProbeReport.h"

#include <cstdint>

namespace Theme {

namespace {

// Lowest byte first, whatever the machine's byte order: 300 (0x12C) becomes 2C 01 00 00.
void putNumber(std::string &out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void putText(std::string &out, const std::string &text)
{
    // A report holds at most two texts, so with 262144 bytes for each it stays well below the
    // bound that the parser checks.
    const std::string kept = text.substr(0, kMaxFontProbeReport / 4);
    putNumber(out, static_cast<uint32_t>(kept.size()));
    out += kept;
}

class ReportReader {
public:
    explicit ReportReader(const std::string &report) : m_report(report) {}

    bool number(uint32_t &value)
    {
        // m_at never exceeds the size, so this subtraction cannot wrap around.
        if (m_report.size() - m_at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(static_cast<uint8_t>(m_report[m_at++])) << (8 * i);
        return true;
    }
    bool text(std::string &value)
    {
        uint32_t size = 0;
        // Comparing with what is left, instead of adding size to m_at, keeps a huge length from
        // overflowing.
        if (!number(size) || m_report.size() - m_at < size)
            return false;
        value = m_report.substr(m_at, size);
        m_at += size;
        return true;
    }
    bool byte(char &value)
    {
        if (m_at >= m_report.size())
            return false;
        value = m_report[m_at++];
        return true;
    }
    bool atEnd() const { return m_at == m_report.size(); }

private:
    // A reference, so the report must outlive the reader.
    const std::string &m_report;
    size_t m_at = 0;
};

}  // namespace

std::string fontProbeReport(const FontInspection &inspection)
{
    if (!inspection.facts) {
        std::string out = "E";
        putText(out, inspection.problem);
        return out;
    }
    const FontFacts &facts = *inspection.facts;
    std::string out = "F";
    putNumber(out, facts.glyphs);
    out += facts.openType ? '\1' : '\0';
    putText(out, facts.family);
    putText(out, facts.style);
    return out;
}

std::optional<FontInspection> parseFontProbeReport(const std::string &report)
{
    if (report.size() > kMaxFontProbeReport)
        return std::nullopt;
    ReportReader reader(report);
    char kind = 0;
    FontInspection inspection;
    if (!reader.byte(kind))
        return std::nullopt;
    if (kind == 'E') {
        // An empty problem is refused, since the result would hold neither facts nor a reason.
        if (!reader.text(inspection.problem) || inspection.problem.empty() || !reader.atEnd())
            return std::nullopt;
        return inspection;
    }
    FontFacts facts;
    char openType = 0;
    if (kind != 'F' || !reader.number(facts.glyphs) || !reader.byte(openType) || !reader.text(facts.family) ||
        !reader.text(facts.style) || !reader.atEnd())
        return std::nullopt;
    facts.openType = openType != 0;
    inspection.facts = std::move(facts);
    return inspection;
}

}  // namespace Theme
