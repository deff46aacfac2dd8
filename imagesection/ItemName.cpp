#include "ItemName.h"

#include <cstdio>
#include <cstring>
#include <limits>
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

constexpr size_t kMemPrefixLength = 5;  // "~mem/", skipped without comparing

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The capture of the first match of the ECMAScript expression "(\d+)\." in `name`: the first run of
// digits that a "." follows (a match can't start inside a run, since \d+ would take the rest of it).
bool findSizeField(const std::string &name, std::string &digits)
{
    size_t pos = 0;
    while (pos < name.size()) {
        if (!isDigit(name[pos])) {
            ++pos;
            continue;
        }
        const size_t start = pos;
        while (pos < name.size() && isDigit(name[pos]))
            ++pos;
        if (pos < name.size() && name[pos] == '.') {
            digits = name.substr(start, pos - start);
            return true;
        }
    }
    return false;
}

}  // namespace

Location parse(const std::string &name)
{
    // The size field is the first digit run before a "."; the hex address ends in "-", so it never matches.
    std::string sizeDigits;
    if (!findSizeField(name, sizeDigits))
        throw std::runtime_error("header name not contain actual size!");

    Location location{};
    location.size = stoul32(sizeDigits, 10);
    const std::string addressText = name.size() > kMemPrefixLength ? name.substr(kMemPrefixLength) : std::string();
    location.address = stoul32(addressText, 16);
    return location;
}

void format(uint32_t address, uint32_t size, const char *extension, char *out)
{
    char text[32];
    std::snprintf(text, sizeof text, "~mem/0x%08X-%10d.%.3s", static_cast<unsigned>(address), static_cast<int>(size),
                  extension);
    std::memcpy(out, text, kFormattedLength + 1);
}

}  // namespace ItemName
