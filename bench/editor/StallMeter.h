#pragma once
// The editor benchmarks' meter of event-loop stalls: a 5 ms timer on the GUI thread records the largest gap between
// its ticks and the most CPU time the GUI thread spent between two ticks (on a shared machine a gap also holds the
// time the thread waited for a core; the CPU time is the program's own part).

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

namespace benchsupport {

constexpr int kTickMs = 5;

struct Stall {
    double wallMs = 0;  // longest gap between two ticks
    double cpuMs = 0;   // most CPU time the GUI thread spent between two ticks
};

// Gaps between the ticks of a 5 ms timer on the GUI thread, with the GUI thread's own CPU time between two ticks.
class StallMeter {
public:
    StallMeter();
    void start();
    // Ends the measurement and returns the worst gap since start().
    Stall stop();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_cpu = 0;
    Stall m_stall;
};

// The worse of two measurements, each figure on its own.
Stall worstOf(const Stall &a, const Stall &b);

// Measures one second of an idle event loop (the baseline) and prints it.
Stall measureIdle(StallMeter &meter);

// Measures `rounds` rounds of `work`, each after `prepare` (not measured), printing "<what>, round N: ..." for each.
// Returns the worst of them, or nothing (with `failure` on standard error) when a step returned false.
std::optional<Stall> measureRounds(StallMeter &meter, int rounds, const char *what, const char *failure,
                                   const std::function<bool()> &prepare, const std::function<bool()> &work);
// Prints "while <what>: ..." with the worst figures and their ratios to the idle ones.
void printWorst(const char *what, const Stall &worst, const Stall &idle);

// Runs the event loop (no sleeping in between, unlike QTest::qWait) until `done` holds or `ms` have passed; returns
// whether it held.
bool runLoopUntil(const std::function<bool()> &done, int ms);

}  // namespace benchsupport
