#include "ArchiveTime.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace Theme {

std::optional<std::time_t> archiveTimeFromSourceDateEpoch(const char *value)
{
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    const char *end = value + std::strlen(value);
    unsigned long long seconds = 0;
    const auto [stop, error] = std::from_chars(value, end, seconds);
    if (error != std::errc() || stop != end ||
        seconds > static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max()))
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

}  // namespace Theme
