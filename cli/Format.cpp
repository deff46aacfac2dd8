#include "Format.h"

#include <cstdio>

namespace clustertool {

std::string hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

std::string hex16(uint16_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

std::string hexLower(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

void printJson(std::ostream &out, const rapidjson::StringBuffer &buffer)
{
    out << buffer.GetString() << '\n';
    out.flush();
}

void writeString(JsonWriter &writer, const std::string &text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace clustertool
