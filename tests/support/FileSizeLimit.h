#pragma once
// Makes file writes fail half-way: while an object lives, this process may not grow a file beyond a given size,
// and the signal that would otherwise end it is ignored, so writes past the limit fail with EFBIG instead.

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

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

}  // namespace testsupport
