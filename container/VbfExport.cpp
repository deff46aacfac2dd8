// VbfFile: export to a folder of plain files with a JSON configuration.
#include "VbfFile.h"

#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "FolderExportWriter.h"

namespace {

std::string lowerHex(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

}  // namespace

int VbfFile::Export(const std::filesystem::path &folder)
{
    if (!loaded)
        return -1;

    // The configuration of an earlier export goes first: a failure half-way must not leave it naming a mix of
    // its files and this export's.
    FolderExportWriter out(folder / (fileName + "_config.json"));
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(text);
    json.StartObject();

    const std::string headerName = fileName + "_ascii_head.txt";
    out.writeFile(folder / headerName, asciiHeader.data(), asciiHeader.size());
    json.Key("header");
    json.String(headerName.c_str(), static_cast<rapidjson::SizeType>(headerName.size()));

    json.Key("sections");
    json.StartArray();
    for (size_t i = 0; i < sections.size(); ++i) {
        const VbfBinarySection &section = *sections[i];
        const std::string name = fileName + "_section_" + std::to_string(i + 1) + "_" + lowerHex(section.address) +
                                 "_" + lowerHex(section.length) + ".bin";
        out.writeFile(folder / name, section.data.data(), section.data.size());
        const std::string address = "0x" + lowerHex(section.address);
        json.StartObject();
        json.Key("file");
        json.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        json.Key("address");
        json.String(address.c_str(), static_cast<rapidjson::SizeType>(address.size()));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();

    out.writeConfiguration(std::string(text.GetString(), text.GetSize()));
    return 0;
}
