#pragma once
// Progress report of a long theme operation.

#include <functional>

namespace Theme {

// Called with (current, total), current counted from 0 (a display shows current + 1 of total). Calls of one
// operation never overlap and their `current` values ascend, but they may come from worker threads.
using ProgressFn = std::function<void(int current, int total)>;

}  // namespace Theme
