#pragma once
// Progress report of a long theme operation, and the request to stop one.

#include <atomic>
#include <exception>
#include <functional>
#include <string_view>

namespace Theme {

// One report of a long operation: step `current` (counted from 0; a display shows current + 1 of total) of `total`,
// and the name of the picture that step handles when there is one (empty otherwise; valid only during the call).
struct ProgressReport {
    int current = 0;
    int total = 0;
    std::string_view name;
};

// Calls of one operation never overlap and their `current` values ascend, but they may come from worker threads. A
// progress function may throw Cancelled to stop the operation between two pictures.
using ProgressFn = std::function<void(const ProgressReport &report)>;

// What stops a long operation on its caller's request. The operations let it through as it is (it is no
// runtime_error, so no per-picture handler takes it for a failure of the picture) and leave what their caller keeps
// as it was, except an export, which keeps the files it wrote (ExportSummary::cancelled).
class Cancelled : public std::exception {
public:
    const char *what() const noexcept override { return "Cancelled"; }
};

// A request to stop, made on one thread (a Cancel button) and seen on the thread that runs the operation.
class CancelFlag {
public:
    void cancel() noexcept { m_cancelled = true; }
    void reset() noexcept { m_cancelled = false; }
    bool isCancelled() const noexcept { return m_cancelled; }
    // Throws Cancelled once cancel() was called: for a progress function, which is called between pictures.
    void check() const
    {
        if (m_cancelled) {
            throw Cancelled();
        }
    }

private:
    std::atomic<bool> m_cancelled{false};
};

}  // namespace Theme
