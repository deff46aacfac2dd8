// The longest event-loop stall while the editor opens the 3000-picture sample theme through File > Open, on the
// offscreen platform: a 5 ms timer records the largest gap between its ticks and the most CPU time the GUI thread
// spent between two ticks (on a shared machine a gap also holds the time the thread waited for a core; the CPU time
// is the program's own part). The same meter over an idle event loop is the baseline, measured in the same run.
// Usage: bench_editor_open [ROUNDS] (default 3). Not a test: it reports, it does not judge.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "EditorHarness.h"
#include "SampleTheme.h"
#include "TempDir.h"

namespace {

constexpr int kPictures = 3000;
constexpr int kTickMs = 5;

// CPU time of the calling thread in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Stall {
    double wallMs = 0;  // longest gap between two ticks
    double cpuMs = 0;   // most CPU time the GUI thread spent between two ticks
};

// Gaps between the ticks of a 5 ms timer on the GUI thread. On a shared machine a gap also holds the time the thread
// waited for a core, so the GUI thread's own CPU time between two ticks is recorded beside it: that part is the
// program's.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_stall = Stall();
        m_clock.start();
        m_cpu = threadCpuMs();
        m_timer.start();
    }

    Stall stop()
    {
        tick();
        m_timer.stop();
        return m_stall;
    }

private:
    void tick()
    {
        const double cpu = threadCpuMs();
        m_stall.wallMs = std::max(m_stall.wallMs, double(m_clock.nsecsElapsed()) / 1e6);
        m_stall.cpuMs = std::max(m_stall.cpuMs, cpu - m_cpu);
        m_clock.restart();
        m_cpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_cpu = 0;
    Stall m_stall;
};

// Runs the event loop (no sleeping in between, unlike QTest::qWait) until `done` holds or `ms` have passed; returns
// whether it held.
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
    return done();
}

// One File > Open of `path` with the dialog answered; false when it did not open all `kPictures` pictures.
bool openThroughTheMenu(EditorHarness &editor, const QString &path)
{
    editor.dialogs.expectFile(path);
    editor.action("actionOpen")->trigger();
    const bool idle =
        runLoopUntil([&] { return editor.dialogs.allAnswered() && editor.action("actionClose")->isEnabled(); }, 60000);
    return idle && editor.list()->count() == kPictures;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    const testsupport::TempDir folder;
    const auto file = folder / "sample.vbf";
    Theme::writeSampleTheme(file, {kPictures, 3, 1});
    const QString path = QString::fromStdString(file.string());

    EditorHarness editor;
    StallMeter meter;
    meter.start();
    runLoopUntil([] { return false; }, 1000);
    const Stall idle = meter.stop();
    std::printf("idle event loop, 1 s: longest gap %.0f ms, most GUI-thread CPU between ticks %.1f ms\n", idle.wallMs,
                idle.cpuMs);

    Stall worst;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        meter.start();
        if (!openThroughTheMenu(editor, path)) {
            std::fprintf(stderr, "bench_editor_open: the sample did not open\n");
            return 1;
        }
        const Stall stall = meter.stop();
        worst.wallMs = std::max(worst.wallMs, stall.wallMs);
        worst.cpuMs = std::max(worst.cpuMs, stall.cpuMs);
        std::printf("File > Open of %d pictures, round %d: %lld ms in all; longest gap %.0f ms, most GUI-thread CPU "
                    "between ticks %.1f ms\n",
                    kPictures, round, static_cast<long long>(clock.elapsed()), stall.wallMs, stall.cpuMs);
    }
    std::printf("while opening: longest gap %.0f ms, most GUI-thread CPU between ticks %.1f ms (idle: %.0f ms, %.1f "
                "ms; tick %d ms)\n",
                worst.wallMs, worst.cpuMs, idle.wallMs, idle.cpuMs, kTickMs);
    return 0;
}
