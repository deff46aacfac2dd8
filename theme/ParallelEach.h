#pragma once
// A loop over independent items (pictures to decode or encode) on all cores.

#include "Progress.h"

#include <functional>

namespace Theme {

// Runs `work(i)` for every i in [0, count) on all cores, handing out one index at a time (items vary from icons to
// full-screen pictures). `progress` gets (0, count) ... (count - 1, count) in ascending order, one call per item that
// succeeded, under a lock. After every item ran, the exception of the lowest failing index (also one thrown by
// `progress`) is rethrown as it was; `work` must be safe to call from several threads at once.
void forEachInParallel(int count, const std::function<void(int index)> &work, const ProgressFn &progress = {});

}  // namespace Theme
