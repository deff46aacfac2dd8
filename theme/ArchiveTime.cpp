/*
 * Reads an archive time from SOURCE_DATE_EPOCH, giving nothing for text it cannot take whole.
 */
#include "ArchiveTime.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Theme {

std::optional<std::time_t> archiveTimeFromSourceDateEpoch(const char *value)
{
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    const char *end = value + std::strlen(value);
    unsigned long long seconds = 0;
    // For an unsigned type from_chars takes no sign or blank. "12a" stops before `end`, and a
    // number too large sets `error`.
    const auto [stop, error] = std::from_chars(value, end, seconds);
    if (error != std::errc() || stop != end ||
        seconds > static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max()))
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

std::optional<std::time_t> archiveTimeFromEnvironment()
{
    return archiveTimeFromSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH"));
}

}  // namespace Theme
