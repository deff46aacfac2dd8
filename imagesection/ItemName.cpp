#include "ItemName.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <regex>
#include <stdexcept>

namespace ItemName {
namespace {

// std::stoul reaches 64 bits on this platform; the fields are 32-bit wherever the blob is read.
uint32_t stoul32(const std::string &text, int base)
{
    const unsigned long value = std::stoul(text, nullptr, base);
    if (value > std::numeric_limits<uint32_t>::max())
        throw std::out_of_range("stoul");
    return static_cast<uint32_t>(value);
}

constexpr size_t MEM_PREFIX_LENGTH = 5;  // "~mem/", skipped without comparing

}  // namespace

Location parse(const std::string &name)
{
    // The size field is the first digit run before a "."; the hex address ends in "-", so it never matches.
    static const std::regex sizePattern("(\\d+)\\.", std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_search(name, match, sizePattern))
        throw std::runtime_error("header name not contain actual size!");

    Location location{};
    location.size = stoul32(match[1].str(), 10);
    const std::string addressText = name.size() > MEM_PREFIX_LENGTH ? name.substr(MEM_PREFIX_LENGTH) : std::string();
    location.address = stoul32(addressText, 16);
    return location;
}

void format(uint32_t address, uint32_t size, const char *extension, char *out)
{
    char text[32];
    std::snprintf(text, sizeof text, "~mem/0x%08X-%10d.%.3s", static_cast<unsigned>(address), static_cast<int>(size),
                  extension);
    std::memcpy(out, text, FORMATTED_LENGTH + 1);
}

}  // namespace ItemName
