#pragma once
// Writes that fail half-way, for tests of what a failed write leaves behind.

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs `body` in a forked child in which no write may take a file beyond `limit` bytes (RLIMIT_FSIZE, with the
// signal such a write raises ignored, so the write fails instead). Returns what `body` returned; false when the
// child failed to set the limit or did not end normally. `body` reports through its result only: test assertions
// made in the child would be lost.
inline bool underFileSizeLimit(rlim_t limit, const std::function<bool()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        rlimit bounded{};
        if (getrlimit(RLIMIT_FSIZE, &bounded) != 0)
            _exit(2);
        bounded.rlim_cur = limit;
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &bounded) != 0)
            _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
