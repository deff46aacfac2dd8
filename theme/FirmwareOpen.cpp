/*
 * Opens a VBF file and holds its warning lines back until the reading has ended. The data format
 * is known only from the header that OpenFile fills in, so the CRC-16 lines can't be judged while
 * they arrive. For a format other than plain, formatVerdicts exchanges them before they are passed
 * on.
 */
#include "FirmwareOpen.h"

#include "DataFormat.h"
#include "SectionContent.h"

#include <set>
#include <vector>

namespace Theme {

namespace {

const char *const kWarningPrefix = "Warn. VBF ";

std::string crcMismatchLine(uint64_t frameOffset)
{
    return kWarningPrefix + sectionName(frameOffset) + " CRC16 mismatch";
}

// The reader's lines with its CRC-16 verdicts replaced by those of `format`, which is not plain.
std::vector<std::string> formatVerdicts(const VbfFile &vbf, const DataFormat &format,
                                        const std::vector<std::string> &lines)
{
    const std::vector<SectionFacts> sections = readSectionFacts(vbf, format);
    // The reader's verdicts are recognised by their exact text, so crcMismatchLine must build the
    // same wording as the reader; otherwise the old line would stay beside the new one.
    std::set<std::string> readerVerdicts;
    for (const SectionFacts &section : sections)
        readerVerdicts.insert(crcMismatchLine(section.frameOffset));
    std::vector<std::string> kept;
    for (const std::string &line : lines) {
        if (readerVerdicts.count(line) == 0)
            kept.push_back(line);
    }
    // The reader reports its verdicts last, in frame order; so do these.
    for (const SectionFacts &section : sections) {
        // A section with a problem gets that line alone, without a CRC-16 line.
        if (!section.problem.empty())
            kept.push_back(kWarningPrefix + section.problem);
        else if (section.crc16Ok == false)
            kept.push_back(crcMismatchLine(section.frameOffset));
    }
    return kept;
}

}  // namespace

void openFirmware(VbfFile &vbf, const std::filesystem::path &path, const WarningFn &onWarning)
{
    std::vector<std::string> lines;
    const auto report = [&lines, &onWarning] {
        if (onWarning) {
            for (const std::string &line : lines)
                onWarning(line);
        }
    };
    try {
        vbf.OpenFile(path, [&lines](const std::string &line) { lines.push_back(line); });
    } catch (...) {
        // On failure the lines go out as the reader gave them, before the exception leaves.
        report();
        throw;
    }
    const DataFormat format = DataFormat::ofHeader(vbf.asciiHeader);
    if (!format.plain())
        lines = formatVerdicts(vbf, format, lines);
    report();
}

}  // namespace Theme
