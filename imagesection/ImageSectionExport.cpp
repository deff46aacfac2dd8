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
        json.Key(FolderFormat::KEY_FILE);
        json.String((std::string(subfolder) + "/" + fileName).c_str());
        if (item.kind == ImageSection::ZIP) {
            json.Key(FolderFormat::KEY_WIDTH);
            json.Uint(item.width);
            json.Key(FolderFormat::KEY_HEIGHT);
            json.Uint(item.height);
            json.Key(FolderFormat::KEY_TYPE);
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
    fs::create_directory(folder / FolderFormat::IMAGE_FOLDER);
    fs::create_directory(folder / FolderFormat::FONT_FOLDER);

    const std::string headerName = baseName + FolderFormat::HEADER_SUFFIX;
    HeaderToCsv(header, folder / headerName);

    rapidjson::StringBuffer text;
    JsonWriter json(text);
    json.StartObject();
    json.Key(FolderFormat::KEY_HEADER);
    json.String(headerName.data(), static_cast<rapidjson::SizeType>(headerName.size()));
    json.Key(FolderFormat::KEY_UNKNOWN_INT);
    json.Uint(unknownInt);
    json.Key(FolderFormat::KEY_IMAGES);
    exportList(imageSections, folder, FolderFormat::IMAGE_FOLDER, json);
    json.Key(FolderFormat::KEY_FONTS);
    exportList(ttfSections, folder, FolderFormat::FONT_FOLDER, json);
    json.EndObject();

    writeConfig(folder / (baseName + FolderFormat::CONFIG_SUFFIX), text);
    return 0;
}
