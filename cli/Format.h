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

// `text` for a line of a text table: every control byte (below 0x20, and 0x7F) written as "\xNN" with upper-case
// digits, so that a name from the file can neither break the line nor send escape sequences to a terminal.
std::string printable(const std::string &text);

// A message about one picture: "Picture <index> (<name>): <message>", or "Picture <index>: <message>" when the
// name is empty (an archive that could not be read that far).
std::string pictureMessage(int index, const std::string &name, const std::string &message);

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes the finished document in `buffer` to `out`, followed by one line end.
void printJson(std::ostream &out, const rapidjson::StringBuffer &buffer);

// `text` with every byte that does not start a valid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(const std::string &text);

// Writes a string value. Member names come from the file and may hold any bytes; the document stays valid JSON
// because invalid UTF-8 is replaced (validUtf8).
void writeString(JsonWriter &writer, const std::string &text);

}  // namespace clustertool
