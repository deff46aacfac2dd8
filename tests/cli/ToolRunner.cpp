/*
 * Starts the tool as a child process, waits for it and collects its exit status and output. The
 * command line comes from toolCommand, with a shell in front when limits or environment settings
 * are asked for; spawnTool runs it and fills in everything but `err`, which its caller adds from a
 * file or a pseudo-terminal. The capture files have fixed names in the scratch folder, so runs
 * sharing one must follow each other, and a later run overwrites the earlier output.
 */
#include "ToolRunner.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
public:
    // Takes ownership of `fd`. A negative value, as a failed open returns, is kept but not closed,
    // so the caller can test get() afterwards.
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The tool's command line; with limits or environment, run by a shell that first sets them.
std::vector<std::string> toolCommand(const std::vector<std::string> &args, const ToolLimits &limits = {})
{
    std::vector<std::string> words;
    std::string setup;
    // ulimit -v counts in units of 1024 bytes, so 1073741824 bytes become 1048576. The "&&" keeps
    // the tool from running without a limit that the shell refused to set.
    if (limits.addressSpace != 0)
        setup += "ulimit -v " + std::to_string(limits.addressSpace / 1024) + " && ";
    if (limits.cpuSeconds != 0)
        setup += "ulimit -t " + std::to_string(limits.cpuSeconds) + " && ";
    // The single quotes make the shell take spaces and dollar signs literally; a setting must
    // therefore contain no single quote itself.
    for (const std::string &setting : limits.environment)
        setup += "export '" + setting + "' && ";
    // After -c and the script, the shell takes the next word as $0 and the rest as $@, so the
    // tool's path and arguments arrive unchanged, spaces included. With exec the tool replaces the
    // shell, and the status waited for is the tool's own.
    if (!setup.empty())
        words = {"/bin/sh", "-c", setup + "exec \"$0\" \"$@\""};
    words.push_back(CLUSTERTOOL_PATH);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// Runs `words` to the end. They are taken by value because argv needs pointers to writable
// characters that stay valid during the spawn. The error stream is only named here and not read
// back, since it can be a terminal.
ToolResult spawnTool(std::vector<std::string> words, const std::filesystem::path &outPath, const std::string &errPath)
{
    std::vector<char *> argv;
    for (auto &word : words)
        argv.push_back(word.data());
    // The argument list ends at this null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number and not -1, so every nonzero value is a failure.
    if (spawned != 0)
        throw std::runtime_error("cannot start " + words[0]);
    int status = 0;
    // A signal can interrupt the wait before the child has ended; only that case is retried.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + words[0]);
    ToolResult result;
    // A tool killed by a signal, for instance for exceeding its CPU time, has no exit status and
    // gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A device such as /dev/full is not read back, so `out` stays empty for it.
    if (std::filesystem::is_regular_file(outPath))
        result.out = testsupport::readText(outPath);
    return result;
}

}  // namespace

ToolResult runToolWithLimits(const std::vector<std::string> &args, const std::filesystem::path &scratch,
                             const ToolLimits &limits)
{
    const auto errPath = scratch / "tool_stderr.txt";
    ToolResult result = spawnTool(toolCommand(args, limits), scratch / "tool_stdout.txt", errPath.string());
    result.err = testsupport::readText(errPath);
    return result;
}

ToolResult runToolWithAddressSpaceLimit(const std::vector<std::string> &args, const std::filesystem::path &scratch,
                                        unsigned long long limit)
{
    ToolLimits limits;
    limits.addressSpace = limit;
    return runToolWithLimits(args, scratch, limits);
}

ToolResult runTool(const std::vector<std::string> &args, const std::filesystem::path &scratch)
{
    return runToolWithLimits(args, scratch, {});
}

ToolResult runToolWithOutput(const std::vector<std::string> &args, const std::filesystem::path &scratch,
                             const std::filesystem::path &out)
{
    const auto errPath = scratch / "tool_stderr.txt";
    ToolResult result = spawnTool(toolCommand(args), out, errPath.string());
    result.err = testsupport::readText(errPath);
    return result;
}

ToolResult runToolOnTerminal(const std::vector<std::string> &args, const std::filesystem::path &scratch)
{
    Descriptor master(posix_openpt(O_RDWR | O_NOCTTY));
    // The other end of the terminal can be opened only after grantpt and unlockpt have succeeded.
    if (master.get() < 0 || grantpt(master.get()) != 0 || unlockpt(master.get()) != 0)
        throw NoTerminal("no pseudo-terminal");
    const std::string terminal = ptsname(master.get());
    // Holding the terminal open here keeps the reader from seeing a hang-up before the tool has opened it.
    auto slave = std::make_unique<Descriptor>(open(terminal.c_str(), O_RDWR | O_NOCTTY));
    if (slave->get() < 0)
        throw NoTerminal("cannot open " + terminal);
    // The tool writes more than a terminal buffers, so the terminal is drained while it runs. Reading ends with
    // EIO once the tool has exited and nobody holds the terminal open any more.
    std::string received;
    std::thread reader([&received, fd = master.get()] {
        char chunk[4096];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got > 0)
                received.append(chunk, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                return;
        }
    });
    ToolResult result;
    try {
        result = spawnTool(toolCommand(args), scratch / "tool_stdout.txt", terminal);
    } catch (...) {
        reader.detach();
        throw;
    }
    // This must come before the join: while this process holds the terminal open, the reader gets
    // no hang-up and would wait forever. After the join no other thread touches `received`.
    slave.reset();
    reader.join();
    result.err = received;
    return result;
}

void expectFailures(const std::vector<ToolFailure> &cases, const std::filesystem::path &scratch,
                    const ToolLimits &limits)
{
    for (const ToolFailure &failure : cases) {
        SCOPED_TRACE(failure.what);
        const ToolResult result = runToolWithLimits(failure.args, scratch, limits);
        EXPECT_EQ(result.exitCode, failure.exitCode);
        // With an expected "Error: x" an output of "Error: x in y\n" passes, while "Error: x\n"
        // must match exactly. An empty expectation compares two empty texts and so accepts
        // whatever the tool printed.
        const bool whole = !failure.err.empty() && failure.err.back() == '\n';
        EXPECT_EQ(whole ? result.err : result.err.substr(0, failure.err.size()), failure.err);
        EXPECT_TRUE(result.out.empty()) << result.out;
        if (!failure.notCreated.empty()) {
            EXPECT_FALSE(std::filesystem::exists(failure.notCreated));
        }
    }
}
