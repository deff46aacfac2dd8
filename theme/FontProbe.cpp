#include "FontProbe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace Theme {

namespace {

const char *const kProbeName = "clustertheme-fontprobe";

// A file descriptor, closed when it goes out of scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : m_fd(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OwnedFd &operator=(OwnedFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }

    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Thrown (and caught below) when the probe cannot be started; the text is the reason.
struct StartError {
    std::string reason;
};

StartError startError(int error) { return StartError{std::strerror(error)}; }

// An in-memory file holding the font, which becomes the probe's standard input: the parent never blocks on a probe
// that does not read, and never meets a closed pipe.
OwnedFd fontFile(ByteView bytes)
{
    OwnedFd file(memfd_create("font", MFD_CLOEXEC));
    if (file.get() < 0)
        throw startError(errno);
    const uint8_t *data = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        const ssize_t n = write(file.get(), data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw startError(n < 0 ? errno : EIO);
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (lseek(file.get(), 0, SEEK_SET) != 0)
        throw startError(errno);
    return file;
}

// The spawn's settings, released when they go out of scope. The probe starts with default signal dispositions and
// no blocked signals, whatever the calling thread had.
class SpawnSettings {
public:
    SpawnSettings(int input, int output)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// dup2 onto its own number keeps the close-on-exec flag, so descriptors that the standard ones would be are moved
// out of their way first.
OwnedFd aboveStandardDescriptors(OwnedFd fd)
{
    if (fd.get() > STDERR_FILENO)
        return fd;
    OwnedFd moved(fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (moved.get() < 0)
        throw startError(errno);
    return moved;
}

pid_t startProbe(const FontProbeProgram &program, const FontProbeLimits &limits, int input, int output)
{
    std::vector<std::string> arguments = {program.executable.string(), std::to_string(limits.cpuSeconds),
                                          std::to_string(limits.memoryGrowth)};
    arguments.insert(arguments.end(), program.arguments.begin(), program.arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    SpawnSettings settings(input, output);
    pid_t child = -1;
    const int error = posix_spawn(&child, argv[0], &settings.actions, &settings.attributes, argv.data(), environ);
    if (error != 0)
        throw startError(error);
    return child;
}

// Reads the probe's report until it closes the pipe, the report grows past its bound or `seconds` have passed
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
        if (report.size() > kMaxFontProbeReport)
            return true;  // no valid report is this long; the parser refuses it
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

FontInspection problem(const std::string &text)
{
    FontInspection inspection;
    inspection.problem = text;
    return inspection;
}

std::string tookTooLong(unsigned seconds)
{
    return "the font parser took longer than " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string signalName(int signal)
{
    const char *name = strsignal(signal);
    return name ? name : "signal " + std::to_string(signal);
}

FontInspection inspectionOf(int status, bool ended, const std::string &report, const FontProbeLimits &limits)
{
    if (!ended)
        return problem(tookTooLong(limits.wallSeconds));
    if (status != -1 && WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return problem(tookTooLong(limits.cpuSeconds));
        return problem("the font parser crashed (" + signalName(signal) + ")");
    }
    std::optional<FontInspection> inspection = parseFontProbeReport(report);
    if (!inspection || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return problem("the font parser failed");
    return *inspection;
}

}  // namespace

FontProbeProgram FontProbeProgram::installed()
{
    Dl_info library{};
    if (dladdr(reinterpret_cast<const void *>(&inspectFont), &library) == 0 || library.dli_fname == nullptr)
        return FontProbeProgram{kProbeName, {}};  // posix_spawn then names the failure
    return FontProbeProgram{std::filesystem::path(library.dli_fname).parent_path() / kProbeName, {}};
}

FontInspection inspectFontWith(const FontProbeProgram &program, ByteView bytes, const FontProbeLimits &limits)
{
    pid_t child = -1;
    OwnedFd reportEnd;
    try {
        const OwnedFd input = aboveStandardDescriptors(fontFile(bytes));
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw startError(errno);
        reportEnd = OwnedFd(ends[0]);
        const OwnedFd output = aboveStandardDescriptors(OwnedFd(ends[1]));
        child = startProbe(program, limits, input.get(), output.get());
    } catch (const StartError &e) {
        return problem("the font parser could not start (" + e.reason + ")");
    }
    std::string report;
    const bool ended = readReport(reportEnd.get(), limits.wallSeconds, report);
    if (!ended)
        kill(child, SIGKILL);
    reportEnd.reset();
    const int status = waitForChild(child);
    return inspectionOf(status, ended, report, limits);
}

FontInspection inspectFont(ByteView bytes, const FontProbeLimits &limits)
{
    return inspectFontWith(FontProbeProgram::installed(), bytes, limits);
}

}  // namespace Theme
