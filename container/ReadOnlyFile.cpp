/*
 * Opens a file read-only, takes its size once at opening and later reads up to that many bytes; a
 * failed open leaves fd_ negative and the reason in openError_.
 */
#include "ReadOnlyFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path &path)
{
    // O_NONBLOCK keeps a named pipe from blocking the open; it changes nothing for regular files.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        openError_ = errno;
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        // Must come before close, which may overwrite errno.
        openError_ = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// `out` keeps the full size_ even after a short read, so callers must compare the returned count.
size_t ReadOnlyFile::readAll(std::vector<uint8_t> &out)
{
    out.resize(size_);
    size_t done = 0;
    while (isOpen() && done < size_) {
        const ssize_t got = ::read(fd_, out.data() + done, size_ - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}
