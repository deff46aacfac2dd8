#pragma once
// Names shared by the folder export and import of an image section.

#include <cstdint>
#include <string>

namespace FolderFormat {

constexpr const char *kImageFolder = "zip";
constexpr const char *kFontFolder = "ttf";
constexpr const char *kHeaderSuffix = "_header.csv";
constexpr const char *kConfigSuffix = "_config.json";

constexpr const char *kKeyHeader = "header";
constexpr const char *kKeyUnknownInt = "unknown-int";
constexpr const char *kKeyImages = "image-sections";
constexpr const char *kKeyFonts = "ttf-sections";
constexpr const char *kKeyFile = "file";
constexpr const char *kKeyWidth = "width";
constexpr const char *kKeyHeight = "height";
constexpr const char *kKeyType = "type";

struct PictureTypeName {
    uint8_t code;
    const char *name;
};

// Every name is ten characters; codes outside the table are written as kUnknownPictureType.
constexpr PictureTypeName kPictureTypes[] = {{4, "MONOCHROME"}, {7, "MULTICOLOR"}, {14, "SUPERCOLOR"}};
constexpr const char *kUnknownPictureType = "[Unknown] ";

inline const char *pictureTypeName(uint8_t code)
{
    for (const PictureTypeName &entry : kPictureTypes)
        if (entry.code == code)
            return entry.name;
    return kUnknownPictureType;
}

// Exact comparison; any other name, the unknown one included, gives 0.
inline uint8_t pictureTypeCode(const std::string &name)
{
    for (const PictureTypeName &entry : kPictureTypes)
        if (name == entry.name)
            return entry.code;
    return 0;
}

}  // namespace FolderFormat
