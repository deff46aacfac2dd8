#pragma once
// Resource tests: a step runs in a forked child whose address space may grow only by a given amount, so a step that
// would allocate without bound fails there (std::bad_alloc, or the child dies) instead of taking the machine's
// memory, and the parent checks the outcome, never a time.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

// Runs `step` in a forked child whose address space may grow by at most `growth` bytes beyond what it holds at the
// fork (measured, so that the sanitizers' large reservations do not count), and returns what `step` returned.
// An exception that leaves `step` comes back as "exception: <what()>"; a child that could not set the limit or did
// not end normally as a text saying so. `step` reports through its result only: test assertions made in the child
// would be lost. The child must not start threads of the parent's thread pools (e.g. OpenMP): they do not exist
// after a fork.
inline std::string underAddressSpaceGrowth(rlim_t growth, const std::function<std::string()> &step)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "test: cannot make a pipe";
    const pid_t child = fork();
    if (child < 0)
        return "test: cannot fork";
    if (child == 0) {
        close(channel[0]);
        std::string result;
        unsigned long pages = 0;
        std::ifstream statm("/proc/self/statm");
        rlimit limit{};
        if (!(statm >> pages) || getrlimit(RLIMIT_AS, &limit) != 0) {
            result = "test: cannot measure the address space";
        } else {
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + growth;
            if (setrlimit(RLIMIT_AS, &limit) != 0) {
                result = "test: cannot set the address-space limit";
            } else {
                try {
                    result = step();
                } catch (const std::exception &e) {
                    result = std::string("exception: ") + e.what();
                } catch (...) {
                    result = "exception of an unknown type";
                }
            }
        }
        const char *data = result.data();
        for (size_t left = result.size(); left > 0;) {
            const ssize_t n = write(channel[1], data, left);
            if (n <= 0)
                break;
            data += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "test: the child did not end normally (" + result + ")";
    return result;
}

}  // namespace testsupport
