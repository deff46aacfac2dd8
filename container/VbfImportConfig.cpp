/*
 * Turns the JSON text of a configuration into a VbfImportConfig and, in a separate step, an
 * address text into a number. parseImportConfig throws at the first problem, so a caller gets a
 * complete configuration or none. Addresses pass through it as text; parseSectionAddress gives
 * them a value and has no error path, only limits.
 */
#include "VbfImportConfig.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace {

// A string member of `object`, or an error naming `where` and `key`.
std::string stringMember(const rapidjson::Value &object, const char *key, const std::string &where)
{
    const auto member = object.FindMember(key);
    // The end test comes first, because the end iterator has no member to look at.
    if (member == object.MemberEnd() || !member->value.IsString())
        throw std::invalid_argument(where + "\"" + key + "\" is missing or not a string");
    // The explicit length keeps text that follows an embedded null character.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

}  // namespace

VbfImportConfig parseImportConfig(const std::string &text)
{
    rapidjson::Document document;
    // The iterative parser accepts the same JSON, but deep nesting costs heap instead of stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError())
        throw std::invalid_argument(std::string(rapidjson::GetParseError_En(document.GetParseError())) +
                                    " (at offset " + std::to_string(document.GetErrorOffset()) + ")");
    // FindMember may only be called on an object, so this check precedes the lookups.
    if (!document.IsObject())
        throw std::invalid_argument("The root is not an object");

    VbfImportConfig config;
    config.header = stringMember(document, "header", "");

    const auto sections = document.FindMember("sections");
    if (sections == document.MemberEnd())
        return config;
    if (!sections->value.IsArray())
        throw std::invalid_argument("\"sections\" is not an array");
    for (rapidjson::SizeType i = 0; i < sections->value.Size(); ++i) {
        const rapidjson::Value &entry = sections->value[i];
        // Messages count from 1: the entry at index 0 is "Section 1: ".
        const std::string where = "Section " + std::to_string(i + 1) + ": ";
        if (!entry.IsObject())
            throw std::invalid_argument(where + "not an object");
        config.sections.push_back({stringMember(entry, "file", where), stringMember(entry, "address", where)});
    }
    return config;
}

uint32_t parseSectionAddress(const std::string &text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    // from_chars takes no prefix in base 16: it would stop at the x and read "0x10" as 0.
    if (end - begin >= 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        begin += 2;
    uint64_t value = 0;
    const auto result = std::from_chars(begin, end, value, 16);
    // Both tests are needed: "100000000" fits 64 bits and fails the second, while a number beyond
    // 64 bits leaves value at 0 and shows only in the error code.
    if (result.ec == std::errc::result_out_of_range || value > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return result.ec == std::errc() ? static_cast<uint32_t>(value) : 0;
}
