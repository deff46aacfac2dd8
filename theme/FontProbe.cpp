#include "FontProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>

namespace Theme {

namespace {

// The child's report: 'F' facts (glyphs, openType, family, style) or 'E' a problem, each text with its length first.
constexpr size_t kMaxReport = 1024 * 1024;

void putNumber(std::string &out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void putText(std::string &out, const std::string &text)
{
    const std::string kept = text.substr(0, kMaxReport / 4);
    putNumber(out, static_cast<uint32_t>(kept.size()));
    out += kept;
}

class ReportReader {
public:
    explicit ReportReader(const std::string &report) : m_report(report) {}

    bool number(uint32_t &value)
    {
        if (m_report.size() - m_at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(static_cast<uint8_t>(m_report[m_at++])) << (8 * i);
        return true;
    }
    bool text(std::string &value)
    {
        uint32_t size = 0;
        if (!number(size) || m_report.size() - m_at < size)
            return false;
        value = m_report.substr(m_at, size);
        m_at += size;
        return true;
    }
    bool byte(char &value)
    {
        if (m_at >= m_report.size())
            return false;
        value = m_report[m_at++];
        return true;
    }
    bool atEnd() const { return m_at == m_report.size(); }

private:
    const std::string &m_report;
    size_t m_at = 0;
};

std::string factsReport(const FontFacts &facts)
{
    std::string out = "F";
    putNumber(out, facts.glyphs);
    out += facts.openType ? '\1' : '\0';
    putText(out, facts.family);
    putText(out, facts.style);
    return out;
}

std::string problemReport(const std::string &problem)
{
    std::string out = "E";
    putText(out, problem);
    return out;
}

std::optional<FontInspection> parseReport(const std::string &report)
{
    ReportReader reader(report);
    char kind = 0;
    FontInspection inspection;
    if (!reader.byte(kind))
        return std::nullopt;
    if (kind == 'E') {
        if (!reader.text(inspection.problem) || inspection.problem.empty() || !reader.atEnd())
            return std::nullopt;
        return inspection;
    }
    FontFacts facts;
    char openType = 0;
    if (kind != 'F' || !reader.number(facts.glyphs) || !reader.byte(openType) || !reader.text(facts.family) ||
        !reader.text(facts.style) || !reader.atEnd())
        return std::nullopt;
    facts.openType = openType != 0;
    inspection.facts = std::move(facts);
    return inspection;
}

FontInspection problem(const std::string &text)
{
    FontInspection inspection;
    inspection.problem = text;
    return inspection;
}

void writeAll(int fd, const std::string &bytes)
{
    const char *data = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

// Bounds the child's address space to its size now plus `growth`, so that the sanitizers' large reservations made
// before the fork do not count. False when the size cannot be read or the limit set.
bool limitAddressSpace(uint64_t growth)
{
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[64] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return false;
    const unsigned long long pages = std::strtoull(text, nullptr, 10);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    const rlim_t wanted = static_cast<rlim_t>(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + growth);
    if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max)
        return true;  // already bounded more tightly
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

[[noreturn]] void runChild(int channel, FontReader reader, ByteView bytes, const FontProbeLimits &limits)
{
    // A fault ends the child at once, whatever handlers the program (or a sanitizer) installed, so that the parent
    // can name the signal.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(fault, SIG_DFL);
    rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
    std::string report;
    if (setrlimit(RLIMIT_CPU, &cpu) != 0 || !limitAddressSpace(limits.memoryGrowth)) {
        report = problemReport("the font parser could not be limited");
    } else {
        try {
            report = factsReport(reader(bytes));
        } catch (const FontError &e) {
            report = problemReport(e.what());
        } catch (const std::bad_alloc &) {
            report = problemReport("the font parser ran out of memory");
        } catch (const std::exception &e) {
            report = problemReport(std::string("the font parser failed (") + e.what() + ")");
        } catch (...) {
            report = problemReport("the font parser failed");
        }
    }
    writeAll(channel, report);
    _exit(0);
}

// Reads the child's report until it closes the pipe, the report grows past its bound or `seconds` have passed
// (false then).
bool readReport(int channel, unsigned seconds, std::string &report)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{channel, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            return false;
        if (polled < 0)
            return true;  // the report is cut short and refused
        const ssize_t n = read(channel, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        report.append(buffer, static_cast<size_t>(n));
        if (report.size() > kMaxReport)
            return true;  // no valid report is this long; parseReport refuses it
    }
}

int waitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

// The pipe's two ends, closed when they go out of scope.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe()
    {
        if (pipe2(ends, O_CLOEXEC) != 0)
            ends[0] = ends[1] = -1;
    }
    ~Pipe() { closeEnds(); }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    void closeWriteEnd()
    {
        if (ends[1] >= 0)
            close(ends[1]);
        ends[1] = -1;
    }
    void closeEnds()
    {
        closeWriteEnd();
        if (ends[0] >= 0)
            close(ends[0]);
        ends[0] = -1;
    }
};

std::string tookTooLong(unsigned seconds)
{
    return "the font parser took longer than " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string signalName(int signal)
{
    const char *name = strsignal(signal);
    return name ? name : "signal " + std::to_string(signal);
}

}  // namespace

FontInspection inspectFontWith(FontReader reader, ByteView bytes, const FontProbeLimits &limits)
{
    Pipe channel;
    if (channel.ends[0] < 0)
        return problem(std::string("the font parser could not start (") + std::strerror(errno) + ")");
    const pid_t child = fork();
    if (child < 0)
        return problem(std::string("the font parser could not start (") + std::strerror(errno) + ")");
    if (child == 0) {
        close(channel.ends[0]);
        runChild(channel.ends[1], reader, bytes, limits);
    }
    channel.closeWriteEnd();
    std::string report;
    const bool ended = readReport(channel.ends[0], limits.wallSeconds, report);
    if (!ended)
        kill(child, SIGKILL);
    channel.closeEnds();
    const int status = waitForChild(child);
    if (!ended)
        return problem(tookTooLong(limits.wallSeconds));
    if (status != -1 && WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return problem(tookTooLong(limits.cpuSeconds));
        return problem("the font parser crashed (" + signalName(signal) + ")");
    }
    std::optional<FontInspection> inspection = parseReport(report);
    if (!inspection || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return problem("the font parser failed");
    return *inspection;
}

FontInspection inspectFont(ByteView bytes, const FontProbeLimits &limits)
{
    return inspectFontWith(readFontFacts, bytes, limits);
}

}  // namespace Theme
