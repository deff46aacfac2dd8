/*
 * Tests each callback before calling it, because invoking an empty std::function throws
 * std::bad_function_call.
 */
#include "LogSink.h"

#include <iostream>

namespace Theme {

void LogSink::warn(const std::string &line) const
{
    if (warning) {
        warning(line);
    } else {
        std::cerr << line << std::endl;
    }
}

void LogSink::trace(const std::string &line) const
{
    if (debug) {
        debug(line);
    }
}

}  // namespace Theme
