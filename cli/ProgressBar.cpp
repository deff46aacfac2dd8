#include "ProgressBar.h"

#include <algorithm>

namespace clustertool {

namespace {
constexpr int BAR_WIDTH = 30;
}

ProgressBar::ProgressBar(const Console &console, std::string label) : m_console(console), m_label(std::move(label))
{
}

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
    const int filled = percent * BAR_WIDTH / 100;
    m_console.err << '\r' << m_label << " [" << std::string(filled, '#') << std::string(BAR_WIDTH - filled, ' ')
                  << "] " << done << '/' << total;
    m_console.err.flush();
    m_drawn = true;
}

std::function<void(int, int)> ProgressBar::callback()
{
    return [this](int current, int total) { update(current, total); };
}

}  // namespace clustertool
