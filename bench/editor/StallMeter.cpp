/*
 * Measures how long the event loop goes without serving a timer. After start() each tick compares
 * the wall and CPU time since the previous tick with the largest so far and begins a new interval,
 * and stop() closes the last one. The round helper repeats this around a piece of work and keeps
 * the worst figures, which are then printed against those of an idle loop. It all has to run on
 * one thread, because the CPU clock read is the calling thread's.
 */
#include "StallMeter.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace benchsupport {

namespace {

// CPU time of the calling thread in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

StallMeter::StallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void StallMeter::start()
{
    m_stall = Stall();
    m_clock.start();
    m_cpu = threadCpuMs();
    m_timer.start();
}

Stall StallMeter::stop()
{
    // Counts the interval still open: work that blocks for 80 ms and returns before the timer can
    // fire is seen only here.
    tick();
    m_timer.stop();
    return m_stall;
}

void StallMeter::tick()
{
    const double cpu = threadCpuMs();
    m_stall.wallMs = std::max(m_stall.wallMs, double(m_clock.nsecsElapsed()) / 1e6);
    m_stall.cpuMs = std::max(m_stall.cpuMs, cpu - m_cpu);
    m_clock.restart();
    m_cpu = cpu;
}

// The two figures may come from different rounds: {40, 5} and {20, 9} give {40, 9}.
Stall worstOf(const Stall &a, const Stall &b)
{
    return Stall{std::max(a.wallMs, b.wallMs), std::max(a.cpuMs, b.cpuMs)};
}

Stall measureIdle(StallMeter &meter)
{
    meter.start();
    runLoopUntil([] { return false; }, 1000);
    const Stall idle = meter.stop();
    std::printf("idle event loop, 1 s: longest gap %.0f ms, most GUI-thread CPU between ticks %.1f ms\n", idle.wallMs,
                idle.cpuMs);
    return idle;
}

std::optional<Stall> measureRounds(StallMeter &meter, int rounds, const char *what, const char *failure,
                                   const std::function<bool()> &prepare, const std::function<bool()> &work)
{
    Stall worst;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer clock;
        // The clocks start only after prepare has succeeded, which keeps its time out of the
        // round.
        if (!prepare() || (clock.start(), meter.start(), !work())) {
            std::fprintf(stderr, "%s\n", failure);
            return std::nullopt;
        }
        const Stall stall = meter.stop();
        worst = worstOf(worst, stall);
        std::printf("%s, round %d: %lld ms in all; longest gap %.0f ms, most GUI-thread CPU between ticks %.1f ms\n",
                    what, round, static_cast<long long>(clock.elapsed()), stall.wallMs, stall.cpuMs);
    }
    return worst;
}

void printWorst(const char *what, const Stall &worst, const Stall &idle)
{
    // The floor of 0.1 ms avoids dividing by zero: 12 ms against an idle 0 prints as 120x.
    std::printf("while %s: longest gap %.0f ms (%.1fx idle), most GUI-thread CPU between ticks %.1f ms (%.1fx idle; "
                "idle: %.0f ms, %.1f ms; tick %d ms)\n",
                what, worst.wallMs, worst.wallMs / std::max(idle.wallMs, 0.1), worst.cpuMs,
                worst.cpuMs / std::max(idle.cpuMs, 0.1), idle.wallMs, idle.cpuMs, kTickMs);
}

bool runLoopUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > ms)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    // Asked once more after the loop, so a condition met right at the time limit still counts;
    // done must therefore bear repeated calls.
    return done();
}

}  // namespace benchsupport
