#pragma once
// The time stamp a save gives the picture archives it writes.

#include <ctime>
#include <optional>

namespace Theme {

// The archive time that the reproducible-builds convention SOURCE_DATE_EPOCH asks for: `value` (the variable's text,
// null when unset) as whole seconds since 1970, for packVBF's `archiveTime`. Nullopt (the save stamps the current
// time) when `value` is null, empty, not all decimal digits, or beyond what std::time_t holds.
std::optional<std::time_t> archiveTimeFromSourceDateEpoch(const char *value);

// archiveTimeFromSourceDateEpoch of the environment's SOURCE_DATE_EPOCH, read now: the one place where both programs
// read it, so that the editor and the tool write the same bytes for the same edits.
std::optional<std::time_t> archiveTimeFromEnvironment();

}  // namespace Theme
