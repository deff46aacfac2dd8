/*
 * Runs a font through a reader function inside a process that has first limited itself, and writes
 * the outcome to standard output. runFontProbe parses the limits, resets the fault signals, sets
 * the limits and only then calls examine, so the font's own bytes count against the memory limit
 * too. An exception from the reader becomes a problem text, and the exit status is 0 then as well;
 * a fatal signal during the examination ends the process before a report is written.
 */
#include "FontProbeChild.h"

#include "FontProbeReport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace Theme {

namespace {

// Accepts the text only when from_chars consumes all of it: "10" gives 10, while "", "10s", "-1"
// for an unsigned type and a number too large for the type are refused.
template <typename Number>
bool parseNumber(const char *text, Number &value)
{
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size();
}

// Bounds the address space to its size now plus `growth`, so that the sanitizers' large reservations made at start
// do not count. False when the size cannot be read or the limit set.
bool limitAddressSpace(uint64_t growth)
{
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[64] = {};
    // One byte of the zeroed buffer is held back, so the text always ends in a NUL for strtoull.
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return false;
    // The first field of statm is the total program size in pages; strtoull stops at the space
    // behind it.
    const unsigned long long pages = std::strtoull(text, nullptr, 10);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    // With 5000 pages of 4096 bytes and a growth of 1073741824, the limit becomes 20480000 +
    // 1073741824 = 1094221824 bytes.
    const rlim_t wanted = static_cast<rlim_t>(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + growth);
    if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max)
        return true;  // already bounded more tightly
    // Only the soft limit changes; the hard one goes back as it was read.
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

bool limitProcessorTime(unsigned seconds)
{
    // The soft limit sends SIGXCPU, the hard one a second later SIGKILL; the parent reports either
    // as a parser that took too long.
    const rlimit cpu{seconds, seconds + 1};
    return setrlimit(RLIMIT_CPU, &cpu) == 0;
}

// The whole of standard input; throws std::bad_alloc past the address-space limit.
std::vector<uint8_t> readInput()
{
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

FontInspection problem(const std::string &text)
{
    FontInspection inspection;
    inspection.problem = text;
    return inspection;
}

FontInspection examine(FontReader reader)
{
    try {
        const std::vector<uint8_t> bytes = readInput();
        FontInspection inspection;
        inspection.facts = reader(bytes);
        return inspection;
    } catch (const FontError &e) {
        return problem(e.what());
    } catch (const std::bad_alloc &) {
        // This handler must precede the one for std::exception, the base of std::bad_alloc.
        // Unwinding has already freed the input bytes, which leaves room for building the report.
        return problem("the font parser ran out of memory");
    } catch (const std::exception &e) {
        return problem(std::string("the font parser failed (") + e.what() + ")");
    } catch (...) {
        return problem("the font parser failed");
    }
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

}  // namespace

int runFontProbe(int argc, char **argv, FontReader reader)
{
    unsigned cpuSeconds = 0;
    uint64_t memoryGrowth = 0;
    if (argc < 3 || !parseNumber(argv[1], cpuSeconds) || !parseNumber(argv[2], memoryGrowth)) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "font probe")
                  << " CPU_SECONDS MEMORY_GROWTH < FONT (examines the font for its parent)\n";
        return 2;
    }
    // A fault ends the process at once, whatever handlers a sanitizer installed, so that the parent can name the
    // signal.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(fault, SIG_DFL);
    // The && and the conditional keep the reader from running unless both limits are in force.
    const FontInspection inspection = limitProcessorTime(cpuSeconds) && limitAddressSpace(memoryGrowth)
                                          ? examine(reader)
                                          : problem("the font parser could not be limited");
    writeAll(STDOUT_FILENO, fontProbeReport(inspection));
    return 0;
}

}  // namespace Theme
