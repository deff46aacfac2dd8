#pragma once
// Number and JSON output forms shared by the commands.

#include <cstdint>
#include <ostream>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace clustertool {

// "0x" and 8 upper-case hexadecimal digits.
std::string hex32(uint32_t value);

// "0x" and 4 upper-case hexadecimal digits.
std::string hex16(uint16_t value);

// "0x" and lower-case hexadecimal digits without leading zeros ("0x0" for zero).
std::string hexLower(uint32_t value);

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes the finished document in `buffer` to `out`, followed by one line end.
void printJson(std::ostream &out, const rapidjson::StringBuffer &buffer);

// Writes a string value, which may hold any bytes (member names come from the file).
void writeString(JsonWriter &writer, const std::string &text);

}  // namespace clustertool
