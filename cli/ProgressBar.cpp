#include "ProgressBar.h"

#include <algorithm>
#include <string>

namespace clustertool {

namespace {
constexpr int kBarWidth = 30;
}

ProgressBar::ProgressBar(const Console &console, std::string label) : m_console(console), m_label(std::move(label)) {}

ProgressBar::~ProgressBar()
{
    if (m_drawn) {
        m_console.err << '\n';
        m_console.err.flush();
    }
}

void ProgressBar::update(int current, int total)
{
    if (!m_console.showProgress || total <= 0)
        return;
    const int done = std::clamp(current + 1, 0, total);
    const int percent = static_cast<int>(100LL * done / total);
    // Redrawing only when the percentage moves keeps thousands of steps cheap on a slow terminal.
    if (percent == m_lastPercent && total == m_lastTotal)
        return;
    m_lastPercent = percent;
    m_lastTotal = total;
    const int filled = percent * kBarWidth / 100;
    std::string line = m_label + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] " +
                       std::to_string(done) + '/' + std::to_string(total);
    const size_t width = line.size();
    // A new count can be shorter than the last one (a pack restarts at 1 for each palette group); blanks cover
    // what the carriage return alone would leave of it.
    line.resize(std::max(width, m_lastWidth), ' ');
    m_lastWidth = width;
    m_console.err << '\r' << line;
    m_console.err.flush();
    m_drawn = true;
}

Theme::ProgressFn ProgressBar::callback()
{
    return [this](const Theme::ProgressReport &report) { update(report.current, report.total); };
}

}  // namespace clustertool
