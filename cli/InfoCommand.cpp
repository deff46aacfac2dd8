// info FILE.vbf [--json]: what the container and its image section hold, without decoding any picture (only the
// pictures' headers are read, to check the descriptors against them).

#include <map>
#include <optional>
#include <stdexcept>

#include "Command.h"
#include "Crc16.h"
#include "DescriptorCheck.h"
#include "Format.h"
#include "ImageSectionView.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

struct SectionSummary {
    uint32_t address;
    uint32_t length;
    uint16_t crc16;
    bool crc16Ok;
};

struct ImageSectionSummary {
    size_t objects = 0;
    size_t pictures = 0;
    size_t fonts = 0;
    uint32_t unknownInt = 0;
    std::map<unsigned, size_t> types;   // picture type code -> count; 4, 7 and 14 always present
    std::vector<std::string> problems;  // descriptors that disagree with their pictures
};

struct FileSummary {
    std::string file;
    uint32_t headerCrc32 = 0;
    uint32_t contentLength = 0;
    std::vector<std::string> warnings;
    std::vector<SectionSummary> sections;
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
    summary.types = {{4, 0}, {7, 0}, {14, 0}};
    for (const auto &item : section.images())
        ++summary.types[item.type];
    for (const Theme::DescriptorMismatch &mismatch : Theme::findDescriptorMismatches(section))
        summary.problems.push_back(mismatch.message());
    return summary;
}

FileSummary summarise(const std::string &path, const Console &console)
{
    FileSummary summary;
    summary.file = path;
    VbfFile vbf;
    try {
        openVbf(vbf, path, summary.warnings);
    } catch (...) {
        for (const auto &line : summary.warnings)
            console.message(line);
        throw;
    }
    summary.headerCrc32 = vbf.headerCrc32;
    summary.contentLength = vbf.contentLength;
    for (const auto &section : vbf.sections)
        summary.sections.push_back(
            {section->address, section->length, section->crc16, crc16Ccitt(section->data) == section->crc16});
    try {
        summary.imageSection = summarise(ImageSectionView(Theme::imageSectionData(vbf)));
    } catch (const std::exception &e) {
        summary.imageSectionError = e.what();
    }
    return summary;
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
    writer.Key("sections");
    writer.StartArray();
    for (size_t i = 0; i < summary.sections.size(); ++i) {
        const auto &section = summary.sections[i];
        writer.StartObject();
        writer.Key("index");
        writer.Uint64(i);
        writer.Key("address");
        writeString(writer, hexLower(section.address));
        writer.Key("length");
        writer.Uint(section.length);
        writer.Key("crc16");
        writeString(writer, hex16(section.crc16));
        writer.Key("crc16Ok");
        writer.Bool(section.crc16Ok);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("imageSection");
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
    clustertool::printJson(console.out, buffer);
}

void printText(const FileSummary &summary, const Console &console)
{
    auto &out = console.out;
    out << "File:            " << summary.file << '\n'
        << "Header CRC-32:   " << hex32(summary.headerCrc32) << '\n'
        << "Content length:  " << summary.contentLength << '\n';
    for (const auto &line : summary.warnings)
        out << line << '\n';
    out << "Sections:        " << summary.sections.size() << '\n';
    for (size_t i = 0; i < summary.sections.size(); ++i) {
        const auto &section = summary.sections[i];
        out << "  " << i << "  address " << hexLower(section.address) << "  length " << section.length << "  CRC-16 "
            << hex16(section.crc16) << (section.crc16Ok ? "  ok" : "  MISMATCH") << '\n';
    }
    if (!summary.imageSection) {
        out << "Image section:   " << summary.imageSectionError << '\n';
        return;
    }
    const auto &image = *summary.imageSection;
    out << "Image section:   " << image.objects << " objects, " << image.pictures << " pictures, " << image.fonts
        << " fonts, unknownInt " << image.unknownInt << '\n'
        << "Pictures by type:";
    for (const auto &[type, count] : image.types)
        out << ' ' << type << ": " << count << (type == image.types.rbegin()->first ? "" : ",");
    out << '\n';
    if (!image.problems.empty())
        out << "Problems:        " << image.problems.size() << '\n';
    for (const auto &problem : image.problems)
        out << "  " << printable(problem) << '\n';
}

}  // namespace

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
