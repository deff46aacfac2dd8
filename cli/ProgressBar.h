#pragma once
// The progress of a long step, on the console's error stream when that is a terminal.

#include <cstddef>
#include <string>

#include "Console.h"
#include "Progress.h"

namespace clustertool {

// A one-line bar redrawn in place on a terminal. Does nothing when the console shows no progress.
class ProgressBar {
public:
    ProgressBar(const Console &console, std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    // Shows that step `current` (counted from 0) of `total` is under way.
    void update(int current, int total);

    // A callback for the theme core's progress reports (the picture's name is not shown).
    Theme::ProgressFn callback();

private:
    const Console &m_console;
    std::string m_label;
    bool m_drawn = false;
    int m_lastPercent = -1;
    int m_lastTotal = -1;
    size_t m_lastWidth = 0;  // characters of the last line drawn
};

}  // namespace clustertool
