// VbfFile: export to a folder of plain files with a JSON configuration.
#include "VbfFile.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "FTUtils.h"

namespace {

std::string lowerHex(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// FTUtils takes a signed 32-bit count; a section of 2 GiB or more cannot be written through it.
void writeFile(const std::filesystem::path &path, const void *data, size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::runtime_error("file " + path.string() + " can't be written");
    FTUtils::bufferToFile(path, static_cast<const uint8_t *>(data), static_cast<int32_t>(size));
}

}  // namespace

int VbfFile::Export(const std::filesystem::path &folder)
{
    if (!loaded)
        return -1;

    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(text);
    json.StartObject();

    const std::string headerName = fileName + "_ascii_head.txt";
    writeFile(folder / headerName, asciiHeader.data(), asciiHeader.size());
    json.Key("header");
    json.String(headerName.c_str(), static_cast<rapidjson::SizeType>(headerName.size()));

    json.Key("sections");
    json.StartArray();
    for (size_t i = 0; i < sections.size(); ++i) {
        const VbfBinarySection &section = *sections[i];
        const std::string name = fileName + "_section_" + std::to_string(i + 1) + "_" + lowerHex(section.address) +
                                 "_" + lowerHex(section.length) + ".bin";
        writeFile(folder / name, section.data.data(), section.data.size());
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

    writeFile(folder / (fileName + "_config.json"), text.GetString(), text.GetSize());
    return 0;
}
