#include "ReadOnlyFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path &path)
{
    // O_NONBLOCK keeps a named pipe from blocking the open; it changes nothing for regular files.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        m_openError = errno;
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        m_openError = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t ReadOnlyFile::readAll(std::vector<uint8_t> &out)
{
    out.resize(m_size);
    size_t done = 0;
    while (isOpen() && done < m_size) {
        const ssize_t got = ::read(m_fd, out.data() + done, m_size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}
