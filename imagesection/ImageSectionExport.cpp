/*
 * Writes a section as a folder of item files, a CSV of the header records and a JSON configuration
 * that ties them together. Each list is walked once, and an item's file is written just before its
 * JSON entry is added. The JSON grows in memory and reaches the disk last, when everything it
 * names has been written.
 */
#include "ImageSection.h"

#include "FolderExportWriter.h"
#include "FolderFormat.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string>

namespace fs = std::filesystem;

namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// `subfolder` also serves as the file extension: item 0 of the image list becomes zip/0.zip.
void exportList(const std::vector<ImageSection::Item> &items, const fs::path &folder, const char *subfolder,
                FolderExportWriter &out, JsonWriter &json)
{
    json.StartArray();
    for (size_t i = 0; i < items.size(); ++i) {
        const ImageSection::Item &item = items[i];
        const std::string fileName = std::to_string(i) + "." + subfolder;
        out.writeFile(folder / subfolder / fileName, item.data.data(), item.data.size());

        json.StartObject();
        json.Key(FolderFormat::kKeyFile);
        // Relative to the configuration's folder, which is where Import resolves it.
        json.String((std::string(subfolder) + "/" + fileName).c_str());
        // The item's kind decides here, not its list. Import takes the presence of "width" as the
        // mark of a picture.
        if (item.kind == ImageSection::ZIP) {
            json.Key(FolderFormat::kKeyWidth);
            json.Uint(item.width);
            json.Key(FolderFormat::kKeyHeight);
            json.Uint(item.height);
            json.Key(FolderFormat::kKeyType);
            // Code 7 is written as MULTICOLOR and read back as 7; a code outside the table comes
            // back as 0.
            json.String(FolderFormat::pictureTypeName(item.type));
        }
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

int32_t ImageSection::Export(const fs::path &folder, const std::string &baseName) const
{
    // The configuration of an earlier export goes first: a failure half-way must not leave it naming a mix of
    // its files and this export's.
    FolderExportWriter out(folder / (baseName + FolderFormat::kConfigSuffix));
    // An existing subfolder is no error, but `folder` itself must exist, since only one level is
    // created.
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
    exportList(imageSections, folder, FolderFormat::kImageFolder, out, json);
    json.Key(FolderFormat::kKeyFonts);
    exportList(ttfSections, folder, FolderFormat::kFontFolder, out, json);
    json.EndObject();

    out.writeConfiguration(std::string(text.GetString(), text.GetSize()));
    return 0;
}
