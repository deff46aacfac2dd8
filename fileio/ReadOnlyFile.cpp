/*
 * Owns one descriptor from the constructor's open to the destructor's close, with kind and size
 * recorded once by fstat. Reads move the descriptor's own offset, so readAll delivers the file
 * from its start only when nothing was read before it.
 */
#include "ReadOnlyFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path &path)
{
    // O_NONBLOCK keeps a named pipe from blocking the open and the reads; it changes nothing for regular files.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) {
        m_openError = errno;
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // When fstat failed, the zeroed info does not look like a folder, so errno is taken; it is
        // saved before close can change it.
        m_openError = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_regular = S_ISREG(info.st_mode);
    m_size = m_regular && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t ReadOnlyFile::read(void *buffer, size_t size)
{
    size_t done = 0;
    while (isOpen() && done < size) {
        const ssize_t got = ::read(m_fd, static_cast<uint8_t *>(buffer) + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_readFailed = true;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t ReadOnlyFile::readAll(std::vector<uint8_t> &out)
{
    out.resize(m_size);
    return read(out.data(), m_size);
}
