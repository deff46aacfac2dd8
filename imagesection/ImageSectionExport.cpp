#include "ImageSection.h"

#include "FTUtils.h"
#include "FolderFormat.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeItemFile(const fs::path &path, const std::vector<uint8_t> &data)
{
    // bufferToFile takes a signed 32-bit count; a larger item would be cut short silently.
    if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::runtime_error("file " + path.string() + " can't be written");
    FTUtils::bufferToFile(path, data.data(), static_cast<int32_t>(data.size()));
}

void exportList(const std::vector<ImageSection::Item> &items, const fs::path &folder, const char *subfolder,
                JsonWriter &json)
{
    json.StartArray();
    for (size_t i = 0; i < items.size(); ++i) {
        const ImageSection::Item &item = items[i];
        const std::string fileName = std::to_string(i) + "." + subfolder;
        writeItemFile(folder / subfolder / fileName, item.data);

        json.StartObject();
        json.Key(FolderFormat::kKeyFile);
        json.String((std::string(subfolder) + "/" + fileName).c_str());
        if (item.kind == ImageSection::ZIP) {
            json.Key(FolderFormat::kKeyWidth);
            json.Uint(item.width);
            json.Key(FolderFormat::kKeyHeight);
            json.Uint(item.height);
            json.Key(FolderFormat::kKeyType);
            json.String(FolderFormat::pictureTypeName(item.type));
        }
        json.EndObject();
    }
    json.EndArray();
}

void writeConfig(const fs::path &path, const rapidjson::StringBuffer &text)
{
    std::ofstream out(path);
    if (!out)
        throw std::runtime_error("file " + path.string() + " can't be created");
    out.write(text.GetString(), static_cast<std::streamsize>(text.GetSize()));
    out.close();
    if (!out)
        throw std::runtime_error("file " + path.string() + " can't be written");
}

}  // namespace

int32_t ImageSection::Export(const fs::path &folder, const std::string &baseName) const
{
    fs::create_directory(folder / FolderFormat::kImageFolder);
    fs::create_directory(folder / FolderFormat::kFontFolder);

    const std::string headerName = baseName + FolderFormat::kHeaderSuffix;
    HeaderToCsv(header, folder / headerName);

    rapidjson::StringBuffer text;
    JsonWriter json(text);
    json.StartObject();
    json.Key(FolderFormat::kKeyHeader);
    json.String(headerName.data(), static_cast<rapidjson::SizeType>(headerName.size()));
    json.Key(FolderFormat::kKeyUnknownInt);
    json.Uint(unknownInt);
    json.Key(FolderFormat::kKeyImages);
    exportList(imageSections, folder, FolderFormat::kImageFolder, json);
    json.Key(FolderFormat::kKeyFonts);
    exportList(ttfSections, folder, FolderFormat::kFontFolder, json);
    json.EndObject();

    writeConfig(folder / (baseName + FolderFormat::kConfigSuffix), text);
    return 0;
}
