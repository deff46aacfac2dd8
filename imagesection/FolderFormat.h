#pragma once
// Names shared by the folder export and import of an image section.

#include <cstdint>
#include <string>

namespace FolderFormat {

constexpr const char *IMAGE_FOLDER = "zip";
constexpr const char *FONT_FOLDER = "ttf";
constexpr const char *HEADER_SUFFIX = "_header.csv";
constexpr const char *CONFIG_SUFFIX = "_config.json";

constexpr const char *KEY_HEADER = "header";
constexpr const char *KEY_UNKNOWN_INT = "unknown-int";
constexpr const char *KEY_IMAGES = "image-sections";
constexpr const char *KEY_FONTS = "ttf-sections";
constexpr const char *KEY_FILE = "file";
constexpr const char *KEY_WIDTH = "width";
constexpr const char *KEY_HEIGHT = "height";
constexpr const char *KEY_TYPE = "type";

struct PictureTypeName {
    uint8_t code;
    const char *name;
};

// Every name is ten characters; codes outside the table are written as UNKNOWN_PICTURE_TYPE.
constexpr PictureTypeName PICTURE_TYPES[] = {{4, "MONOCHROME"}, {7, "MULTICOLOR"}, {14, "SUPERCOLOR"}};
constexpr const char *UNKNOWN_PICTURE_TYPE = "[Unknown] ";

inline const char *pictureTypeName(uint8_t code)
{
    for (const PictureTypeName &entry : PICTURE_TYPES)
        if (entry.code == code)
            return entry.name;
    return UNKNOWN_PICTURE_TYPE;
}

// Exact comparison; any other name, the unknown one included, gives 0.
inline uint8_t pictureTypeCode(const std::string &name)
{
    for (const PictureTypeName &entry : PICTURE_TYPES)
        if (name == entry.name)
            return entry.code;
    return 0;
}

}  // namespace FolderFormat
