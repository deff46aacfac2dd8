#pragma once
// Where the theme core sends diagnostics that the user does not see: warnings (failed zip steps) and one
// debug line per picture written back during a save. The caller chooses the destination; nothing global.

#include <functional>
#include <string>

namespace Theme {

struct LogSink {
    // Receives warning lines without a trailing newline. Empty: the line goes to stderr.
    std::function<void(const std::string &)> warning;
    // Receives debug lines without a trailing newline. Empty: the line is dropped.
    std::function<void(const std::string &)> debug;

    // Sends `line` to `warning`, or to stderr when no callback is set. Never throws from here itself.
    void warn(const std::string &line) const;
    // Sends `line` to `debug` when a callback is set.
    void trace(const std::string &line) const;
};

}  // namespace Theme
