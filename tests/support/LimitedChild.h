#pragma once
// Resource tests: code under test runs in a forked child under limits, so that a fault shows as a clean error in
// the child (a write that fails half-way, an allocation that fails) instead of filling the disk, exhausting the
// machine or hanging the suite. The tests assert the outcome, never a time.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace testsupport {

// While one lives, this process may not grow a file beyond `bytes`, and the signal that would otherwise end it is
// ignored, so writes past the limit fail with EFBIG instead. Throws std::runtime_error when the limit cannot be set.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            throw std::runtime_error("test: cannot read the file size limit");
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::signal(SIGXFSZ, m_previousHandler);
            throw std::runtime_error("test: cannot set the file size limit");
        }
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

// Ends the test process with SIGALRM when the scope lasts longer than `seconds`: code that blocks (a read from a
// pipe without a writer, say) fails its test instead of hanging the suite.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
};

struct ChildLimits {
    rlim_t fileSize = RLIM_INFINITY;            // largest file the child may write (a FileSizeLimit)
    rlim_t addressSpaceGrowth = RLIM_INFINITY;  // bytes its address space may grow beyond its size at the fork
    unsigned seconds = 120;                     // killed with SIGALRM after this long
    rlim_t cpuSeconds = RLIM_INFINITY;          // CPU time it may use (RLIMIT_CPU); killed with SIGXCPU beyond it

    static ChildLimits fileSizeOf(rlim_t bytes)
    {
        ChildLimits limits;
        limits.fileSize = bytes;
        return limits;
    }
    // The growth is measured from the child's size at the fork, so the sanitizers' large reservations do not count.
    static ChildLimits addressSpaceGrowthOf(rlim_t bytes)
    {
        ChildLimits limits;
        limits.addressSpaceGrowth = bytes;
        return limits;
    }
    // For work that must stay small whatever its input: `bytes` of address space growth and `cpu` seconds of
    // processor time (not of the clock, so a busy machine does not fail it).
    static ChildLimits smallWork(rlim_t bytes, rlim_t cpu)
    {
        ChildLimits limits = addressSpaceGrowthOf(bytes);
        limits.cpuSeconds = cpu;
        return limits;
    }
};

namespace detail {

inline void limitAddressSpaceGrowth(rlim_t growth)
{
    unsigned long pages = 0;
    std::ifstream statm("/proc/self/statm");
    rlimit limit{};
    if (!(statm >> pages) || getrlimit(RLIMIT_AS, &limit) != 0)
        throw std::runtime_error("test: cannot measure the address space");
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + growth;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        throw std::runtime_error("test: cannot set the address-space limit");
}

// A forked child's CPU time starts from 0, so the parent's own time does not count.
inline void limitCpuTime(rlim_t seconds)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_CPU, &limit) != 0)
        throw std::runtime_error("test: cannot read the CPU time limit");
    limit.rlim_cur = seconds;
    if (setrlimit(RLIMIT_CPU, &limit) != 0)
        throw std::runtime_error("test: cannot set the CPU time limit");
}

inline void writeAll(int fd, const std::string &text)
{
    const char *data = text.data();
    for (size_t left = text.size(); left > 0;) {
        const ssize_t n = write(fd, data, left);
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace detail

// Runs `step` in a forked child under `limits` and returns what it returned. An exception that leaves `step` comes
// back as "exception: <what()>"; a child that could not set its limits or did not end normally as a text beginning
// "test: ". `step` reports through its result only: test assertions made in the child would be lost. The child must
// not use the parent's thread pools (e.g. OpenMP's): their threads do not exist after a fork.
inline std::string runInLimitedChild(const ChildLimits &limits, const std::function<std::string()> &step)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "test: cannot make a pipe";
    const pid_t child = fork();
    if (child < 0)
        return "test: cannot fork";
    if (child == 0) {
        close(channel[0]);
        alarm(limits.seconds);
        std::string result;
        try {
            if (limits.addressSpaceGrowth != RLIM_INFINITY)
                detail::limitAddressSpaceGrowth(limits.addressSpaceGrowth);
            if (limits.cpuSeconds != RLIM_INFINITY)
                detail::limitCpuTime(limits.cpuSeconds);
            std::optional<FileSizeLimit> fileSize;
            if (limits.fileSize != RLIM_INFINITY)
                fileSize.emplace(limits.fileSize);
            result = step();
        } catch (const std::exception &e) {
            result = std::string("exception: ") + e.what();
        } catch (...) {
            result = "exception of an unknown type";
        }
        detail::writeAll(channel[1], result);
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return "test: cannot wait for the child";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "test: the child did not end normally (" + result + ")";
    return result;
}

}  // namespace testsupport
