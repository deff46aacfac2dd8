#include "AtomicFileWriter.h"

#include <cerrno>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writing through a symbolic link replaces the file it points to, as an in-place write would, instead of
// replacing the link by a file.
std::filesystem::path resolveLink(const std::filesystem::path &target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error))
        return target;
    auto resolved = std::filesystem::canonical(target, error);
    return error ? target : resolved;
}

// Opens a new file with a name that does not exist yet; the mode is subject to the umask, as for any new file.
int createUnique(const std::filesystem::path &folder, const std::string &stem, std::filesystem::path &created)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto suffix = (static_cast<unsigned long long>(random()) << 32) ^ random();
        created = folder / (stem + std::to_string(suffix));
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes a rename durable; failures here cannot lose data any more and are not reported.
void syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path &target) : m_target(resolveLink(target))
{
    struct stat existing {};
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    // The rename needs only the folder's permission; a write-protected target stays protected, and a folder
    // cannot become a file.
    if (exists && (S_ISDIR(existing.st_mode) || ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0))
        return;
    if (exists && !S_ISREG(existing.st_mode)) {
        openInPlace();
        return;
    }
    const int fd = createUnique(m_target.parent_path(), "." + m_target.filename().string() + ".tmp", m_temporary);
    if (fd < 0)
        return;
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);  // keep the permissions of the file being replaced
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
    }
}

void AtomicFileWriter::openInPlace()
{
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    m_file = ::fdopen(fd, "wb");
    if (!m_file)
        ::close(fd);
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::write(const void *data, size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, m_file) != size)
        m_failed = true;
    return !m_failed;
}

bool AtomicFileWriter::commit()
{
    if (!m_file || m_failed) {
        discard();
        return false;
    }
    const bool inPlace = m_temporary.empty();
    // Pipes and devices have nothing to sync to.
    const bool flushed = std::fflush(m_file) == 0 && (inPlace || ::fsync(::fileno(m_file)) == 0);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (inPlace)
        return flushed && closed;
    if (!flushed || !closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        return false;
    }
    syncFolder(m_target.parent_path());
    return true;
}

void AtomicFileWriter::discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
    }
}

AtomicWriteResult writeFileAtomically(const std::filesystem::path &target, const void *data, size_t size)
{
    AtomicFileWriter out(target);
    if (!out.isOpen())
        return AtomicWriteResult::NotCreated;
    return out.write(data, size) && out.commit() ? AtomicWriteResult::Written : AtomicWriteResult::NotWritten;
}
