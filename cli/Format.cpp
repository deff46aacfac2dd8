/*
 * Turns numbers, names and JSON buffers into the forms the commands print. Text takes one of two
 * paths: `printable` escapes control bytes for a terminal line, while `writeString` passes text
 * through `validUtf8` on its way into a JSON document. The finished document leaves through
 * `printJson`. Nothing here keeps state between calls.
 */
#include "Format.h"

#include <cstdio>

#include "PictureLabel.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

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

std::string pictureMessage(int index, const std::string &name, const std::string &message)
{
    return Theme::pictureLabel(index, name) + ": " + message;
}

std::string printable(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Where `char` is signed, bytes from 0x80 up are negative and would pass the `< 0x20`
        // test, which would escape all non-ASCII text.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            result += escaped;
        } else {
            result += c;
        }
    }
    return result;
}

void printJson(std::ostream &out, const rapidjson::StringBuffer &buffer)
{
    out << buffer.GetString() << '\n';
    out.flush();
}

std::string validUtf8(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        // Each round validates one sequence from `at` on; one cut off by the end of the text
        // fails.
        rapidjson::MemoryStream in(text.data() + at, text.size() - at);
        rapidjson::GenericStringBuffer<rapidjson::UTF8<>> one;
        if (rapidjson::UTF8<>::Validate(in, one)) {
            result.append(one.GetString(), one.GetSize());
            at += in.Tell();
        } else {
            result += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER for the byte that does not decode
            // Moves on by one byte only, so a valid character right after a broken one is kept: E2
            // 82 41 gives two U+FFFD and then "A".
            ++at;
        }
    }
    return result;
}

void writeString(JsonWriter &writer, const std::string &text)
{
    const std::string valid = validUtf8(text);
    // The explicit size keeps text after an embedded zero byte.
    writer.String(valid.c_str(), static_cast<rapidjson::SizeType>(valid.size()));
}

}  // namespace clustertool
