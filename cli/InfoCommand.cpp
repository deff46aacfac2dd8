// info FILE.vbf [--json]: what the container and its image section hold, without decoding any picture (only the
// pictures' headers are read, to check the descriptors against them).

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "Command.h"
#include "DataFormat.h"
#include "DescriptorCheck.h"
#include "Format.h"
#include "HeaderEntries.h"
#include "ImageSectionView.h"
#include "SectionContent.h"
#include "SignatureEntries.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

struct ImageSectionSummary {
    size_t objects = 0;
    size_t pictures = 0;
    size_t fonts = 0;
    uint32_t unknownInt = 0;
    std::map<unsigned, size_t> types;   // picture type code -> count; 4, 7 and 14 always present
    std::vector<std::string> problems;  // descriptors that disagree with their pictures
};

// Everything `info` reports, gathered before any output so that the text and JSON forms print the
// same values. Either `imageSection` is set or `imageSectionError` says why it is not.
struct FileSummary {
    std::string file;
    uint32_t headerCrc32 = 0;
    uint32_t contentLength = 0;
    std::vector<std::string> warnings;
    std::vector<Theme::HeaderEntry> header;
    Theme::DataFormat dataFormat;
    std::vector<std::string> signatureEntries;
    std::vector<Theme::SectionFacts> sections;
    std::optional<ImageSectionSummary> imageSection;
    std::string imageSectionError;
};

// The section is read in place: nothing of it is copied, and of each picture only its header is inflated.
ImageSectionSummary summarise(const ImageSectionView &section)
{
    ImageSectionSummary summary;
    summary.objects = section.header().size();
    summary.pictures = section.images().size();
    summary.fonts = section.fonts().size();
    summary.unknownInt = section.unknownInt();
    // Seeds the three codes with 0 so that they are listed even without pictures. Another code
    // gets its entry on first use: types 4, 4 and 9 give 4: 2, 7: 0, 9: 1, 14: 0.
    summary.types = {{4, 0}, {7, 0}, {14, 0}};
    for (const auto &item : section.images())
        ++summary.types[item.type];
    for (const Theme::DescriptorMismatch &mismatch : Theme::findDescriptorMismatches(section))
        summary.problems.push_back(mismatch.message());
    return summary;
}

// Gathers the facts in the order they depend on each other: header entries, then the data format
// from those entries, then the sections read with that format. A container that cannot be opened
// ends the command, while an image section that cannot be read is only recorded, so the rest is
// still reported.
FileSummary summarise(const std::string &path, const Console &console)
{
    FileSummary summary;
    summary.file = path;
    VbfFile vbf;
    try {
        openVbf(vbf, path, summary.warnings);
    } catch (...) {
        // `summary` is lost when the exception leaves, so the warnings collected up to the failure
        // are shown here. After a successful open they are part of the report instead.
        for (const auto &line : summary.warnings)
            console.message(line);
        throw;
    }
    summary.headerCrc32 = vbf.headerCrc32;
    summary.contentLength = vbf.contentLength;
    summary.header = Theme::readHeaderEntries(vbf.asciiHeader);
    summary.dataFormat = Theme::DataFormat::of(summary.header);
    summary.signatureEntries = Theme::signatureEntries(summary.header);
    summary.sections = Theme::readSectionFacts(vbf, summary.dataFormat);
    try {
        // The bytes are needed only inside this block: the summary made from them holds counts and
        // message strings, no views.
        const Theme::ImageSectionBytes bytes(vbf);
        summary.imageSection = summarise(ImageSectionView(bytes.data()));
    } catch (const std::exception &e) {
        summary.imageSectionError = e.what();
    }
    return summary;
}

const char *basisName(Theme::Crc16Basis basis)
{
    return basis == Theme::Crc16Basis::Decompressed ? "decompressed" : "stored";
}

// Writes the entries as one JSON object in the order of the header. With a=1, b=2, a=3 the result
// has a as 1 and b as 2.
void writeHeader(JsonWriter &writer, const std::vector<Theme::HeaderEntry> &entries)
{
    writer.StartObject();
    // An object names each entry once: the first, as the reader takes the first checksum entry.
    std::vector<std::string> written;
    for (const auto &entry : entries) {
        if (std::find(written.begin(), written.end(), entry.name) != written.end())
            continue;
        written.push_back(entry.name);
        // The name comes from the file, so it goes through `writeString`, which replaces invalid
        // UTF-8. RapidJSON takes a string written at a name's position as the member name.
        writeString(writer, entry.name);
        writeString(writer, entry.value);
    }
    writer.EndObject();
}

// Writes the value of a key that is already written: `write` must emit exactly one JSON value, as
// the null branch does, or the object loses its alternation of names and values.
template <typename T, typename Write>
void writeOptional(JsonWriter &writer, const std::optional<T> &value, Write write)
{
    if (value)
        write(*value);
    else
        writer.Null();
}

void writeSection(JsonWriter &writer, size_t index, const Theme::SectionFacts &section)
{
    writer.StartObject();
    writer.Key("index");
    writer.Uint64(index);
    writer.Key("address");
    writeString(writer, hexLower(section.address));
    writer.Key("length");
    writer.Uint(section.storedLength);
    writer.Key("compressed");
    writer.Bool(section.compressed);
    writer.Key("storedLength");
    writer.Uint(section.storedLength);
    writer.Key("decompressedLength");
    // Null for a section that is not compressed, and also for a compressed one whose content
    // length is not known; "compressed" tells the two apart.
    writeOptional(writer, section.compressed ? section.contentLength : std::nullopt,
                  [&writer](size_t length) { writer.Uint64(length); });
    writer.Key("crc16");
    writeString(writer, hex16(section.crc16));
    writer.Key("crc16Ok");
    // Null means that there is no verdict, which is not the same as false, a checksum that was
    // checked and did not match.
    writeOptional(writer, section.crc16Ok, [&writer](bool ok) { writer.Bool(ok); });
    writer.Key("crc16Over");
    writeOptional(writer, section.crc16Basis, [&writer](Theme::Crc16Basis basis) { writer.String(basisName(basis)); });
    writer.Key("problem");
    if (section.problem.empty())
        writer.Null();
    else
        writeString(writer, section.problem);
    writer.EndObject();
}

void printJson(const FileSummary &summary, const Console &console)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("file");
    writeString(writer, summary.file);
    writer.Key("headerCrc32");
    writeString(writer, hex32(summary.headerCrc32));
    writer.Key("contentLength");
    writer.Uint(summary.contentLength);
    writer.Key("warnings");
    writer.StartArray();
    for (const auto &line : summary.warnings)
        writeString(writer, line);
    writer.EndArray();
    writer.Key("header");
    writeHeader(writer, summary.header);
    writer.Key("dataFormat");
    writeString(writer, summary.dataFormat.name());
    writer.Key("signatureEntries");
    writer.StartArray();
    for (const auto &name : summary.signatureEntries)
        writeString(writer, name);
    writer.EndArray();
    writer.Key("sections");
    writer.StartArray();
    for (size_t i = 0; i < summary.sections.size(); ++i)
        writeSection(writer, i, summary.sections[i]);
    writer.EndArray();
    writer.Key("imageSection");
    // "imageSection" is written in either case. "imageSectionError" follows only when it is null,
    // so a consumer can test the first key alone.
    if (summary.imageSection) {
        const auto &image = *summary.imageSection;
        writer.StartObject();
        writer.Key("objects");
        writer.Uint64(image.objects);
        writer.Key("pictures");
        writer.Uint64(image.pictures);
        writer.Key("fonts");
        writer.Uint64(image.fonts);
        writer.Key("unknownInt");
        writer.Uint(image.unknownInt);
        writer.Key("types");
        writer.StartObject();
        for (const auto &[type, count] : image.types) {
            // JSON member names must be strings, so the numeric type code is written as text, such
            // as "14".
            writeString(writer, std::to_string(type));
            writer.Uint64(count);
        }
        writer.EndObject();
        writer.Key("problems");
        writer.StartArray();
        for (const auto &problem : image.problems)
            writeString(writer, problem);
        writer.EndArray();
        writer.EndObject();
    } else {
        writer.Null();
        writer.Key("imageSectionError");
        writeString(writer, summary.imageSectionError);
    }
    writer.EndObject();
    // Qualified because the `printJson` of this unnamed namespace hides the one from Format.h.
    clustertool::printJson(console.out, buffer);
}

// "address 0x80000  length 4096  CRC-16 0x1234  ok", with the decompressed size and the CRC-16's basis of a
// compressed section, or why its data was not checked.
std::string sectionLine(const Theme::SectionFacts &section)
{
    std::string line = "address " + hexLower(section.address) + "  length " + std::to_string(section.storedLength);
    // Both conditions are needed: a compressed section without a known content length shows its
    // stored length only, and dereferencing the empty optional would be undefined.
    if (section.compressed && section.contentLength)
        line += "  compressed, " + std::to_string(*section.contentLength) + " bytes decompressed";
    return line + "  CRC-16 " + hex16(section.crc16) + "  " + Theme::crc16Verdict(section);
}

// Lists the same summary for a reader at a terminal. Unlike the JSON object, it shows repeated
// header entries too, so the lines agree with the count above them.
void printText(const FileSummary &summary, const Console &console)
{
    auto &out = console.out;
    out << "File:            " << summary.file << '\n'
        << "Header CRC-32:   " << hex32(summary.headerCrc32) << '\n'
        << "Content length:  " << summary.contentLength << '\n';
    for (const auto &line : summary.warnings)
        out << line << '\n';
    out << "Header entries:  " << summary.header.size() << '\n';
    // `printable` is applied last, so control bytes that are still in the joined value are escaped
    // as well.
    for (const auto &entry : summary.header)
        out << "  " << printable(entry.name) << " = " << printable(Theme::valueOnOneLine(entry.value)) << '\n';
    out << "Data format:     " << printable(summary.dataFormat.name()) << " (" << summary.dataFormat.description()
        << ")\n";
    if (!summary.signatureEntries.empty()) {
        out << "Signature:      ";
        for (const auto &name : summary.signatureEntries)
            out << ' ' << name << (&name == &summary.signatureEntries.back() ? "" : ",");
        out << '\n';
    }
    out << "Sections:        " << summary.sections.size() << '\n';
    for (size_t i = 0; i < summary.sections.size(); ++i)
        out << "  " << i << "  " << sectionLine(summary.sections[i]) << '\n';
    // The lines below dereference `imageSection`, so the error text ends the report here.
    if (!summary.imageSection) {
        out << "Image section:   " << summary.imageSectionError << '\n';
        return;
    }
    const auto &image = *summary.imageSection;
    out << "Image section:   " << image.objects << " objects, " << image.pictures << " pictures, " << image.fonts
        << " fonts, unknownInt " << image.unknownInt << '\n'
        << "Pictures by type:";
    // The map is ordered and its keys are unique, so the last key marks the entry without a comma:
    // "4: 2, 7: 0, 14: 1".
    for (const auto &[type, count] : image.types)
        out << ' ' << type << ": " << count << (type == image.types.rbegin()->first ? "" : ",");
    out << '\n';
    if (!image.problems.empty())
        out << "Problems:        " << image.problems.size() << '\n';
    for (const auto &problem : image.problems)
        out << "  " << printable(problem) << '\n';
}

}  // namespace

// Returns 0 once the container could be opened, even if checksums, descriptors or the image
// section have problems: those are results to report, not failures of the command.
int runInfo(const ParsedArgs &args, const Console &console)
{
    const FileSummary summary = summarise(args.positional[0], console);
    if (args.has("--json"))
        printJson(summary, console);
    else
        printText(summary, console);
    return 0;
}

}  // namespace clustertool
