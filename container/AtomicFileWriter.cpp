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

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path &target) : target_(resolveLink(target))
{
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    // The rename needs only the folder's permission; a write-protected target stays protected, and a folder
    // cannot become a file.
    if (exists && (S_ISDIR(existing.st_mode) || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0))
        return;
    if (exists && !S_ISREG(existing.st_mode)) {
        openInPlace();
        return;
    }
    const int fd = createUnique(target_.parent_path(), "." + target_.filename().string() + ".tmp", temporary_);
    if (fd < 0)
        return;
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);  // keep the permissions of the file being replaced
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temporary_.c_str());
    }
}

void AtomicFileWriter::openInPlace()
{
    const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    file_ = ::fdopen(fd, "wb");
    if (!file_)
        ::close(fd);
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::write(const void *data, size_t size)
{
    if (!file_ || failed_)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size)
        failed_ = true;
    return !failed_;
}

bool AtomicFileWriter::commit()
{
    if (!file_ || failed_) {
        discard();
        return false;
    }
    const bool inPlace = temporary_.empty();
    // Pipes and devices have nothing to sync to.
    const bool flushed = std::fflush(file_) == 0 && (inPlace || ::fsync(::fileno(file_)) == 0);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (inPlace)
        return flushed && closed;
    if (!flushed || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        return false;
    }
    syncFolder(target_.parent_path());
    return true;
}

void AtomicFileWriter::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
    }
}
