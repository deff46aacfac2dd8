#pragma once
// Writes that fail half-way, for tests of what a failed write leaves behind: while a FileSizeLimit lives, this
// process may not grow a file beyond a given size, and the signal that would otherwise end it is ignored, so writes
// past the limit fail with EFBIG instead.

#include <csignal>
#include <functional>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class FileSizeLimit {
public:
    // Throws std::runtime_error when the limit cannot be set.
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

// Runs `body` in a forked child under a FileSizeLimit of `limit` bytes, so that nothing the parent holds is touched
// by the limit. Returns what `body` returned; false when the child failed to set the limit or did not end normally.
// `body` reports through its result only: test assertions made in the child would be lost.
inline bool underFileSizeLimit(rlim_t limit, const std::function<bool()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        try {
            FileSizeLimit bounded(limit);
            _exit(body() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
