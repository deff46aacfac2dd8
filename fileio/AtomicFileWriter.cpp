#include "AtomicFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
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

// Whether `path` still names the file open as `fd`.
bool namesOpenFile(const std::filesystem::path &path, int fd)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Locks a temporary file just created. False when another writer's clean-up got to it first: that writer holds
// it locked, or has removed it already. On a file system without locks the file stays unlocked.
bool lockNewTemporary(int fd, const std::filesystem::path &path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    return namesOpenFile(path, fd);
}

// Opens and locks a new file with a name that does not exist yet; the mode is subject to the umask, as for any
// new file. Returns -1 with errno set on failure.
int createUnique(const std::filesystem::path &folder, const std::string &stem, std::filesystem::path &created)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto suffix = (static_cast<unsigned long long>(random()) << 32) ^ random();
        created = folder / (stem + std::to_string(suffix));
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd >= 0 && lockNewTemporary(fd, created))
            return fd;
        if (fd >= 0)
            ::close(fd);  // taken for a leftover: the clean-up that holds it removes it
    }
    errno = EEXIST;
    return -1;
}

bool isTemporaryName(const std::string &name, const std::string &stem)
{
    return name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporary file at `path` when no writer holds it locked: its writer was killed before it could
// clean up. A file that cannot be opened or locked stays.
void removeIfAbandoned(const std::filesystem::path &path)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0)
        fd = ::open(path.c_str(), O_WRONLY | kFlags);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        namesOpenFile(path, fd))
        ::unlink(path.c_str());
    ::close(fd);
}

// Whether `name` could be the temporary of some target: "." + name + ".tmp" + digits.
bool looksTemporary(const std::string &name)
{
    const size_t at = name.rfind(".tmp");
    return !name.empty() && name[0] == '.' && at != std::string::npos && at > 0 &&
           isTemporaryName(name, name.substr(0, at + 4));
}

// The entries of `folder` for which `keep` holds.
std::vector<std::filesystem::path> entriesOf(const std::filesystem::path &folder,
                                             const std::function<bool(const std::string &)> &keep)
{
    std::vector<std::filesystem::path> kept;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder.empty() ? std::filesystem::path(".") : folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (keep(entry->path().filename().string()))
            kept.push_back(entry->path());
    }
    return kept;
}

// Removes the leftovers of writers of the same target that were killed half-way. In a batch the folder is listed
// once for all its files: a listing per file made a batch into one folder quadratic in its size.
void removeAbandonedTemporaries(const std::filesystem::path &folder, const std::string &stem,
                                const std::vector<std::filesystem::path> *batchLeftovers)
{
    const auto ofTarget = [&](const std::string &name) { return isTemporaryName(name, stem); };
    if (!batchLeftovers) {
        for (const std::filesystem::path &path : entriesOf(folder, ofTarget))
            removeIfAbandoned(path);
        return;
    }
    for (const std::filesystem::path &path : *batchLeftovers)
        if (ofTarget(path.filename().string()))
            removeIfAbandoned(path);
}

// A replacement keeps the owner and group of the file it replaces where the caller may set them: root keeps
// another user's file theirs, a member of the file's group keeps the group. Otherwise the writer's stay.
bool keepOwner(int fd, const struct stat &existing)
{
    return ::fchown(fd, existing.st_uid, existing.st_gid) == 0 ||
           ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
}

}  // namespace

void syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

AtomicWriteBatch::~AtomicWriteBatch()
{
    for (const FileSystem &fileSystem : m_fileSystems)
        ::close(fileSystem.fd);
}

const std::vector<std::filesystem::path> &AtomicWriteBatch::leftoversIn(const std::filesystem::path &folder)
{
    const auto known = m_leftovers.find(folder);
    if (known != m_leftovers.end())
        return known->second;
    return m_leftovers.emplace(folder, entriesOf(folder, looksTemporary)).first->second;
}

bool AtomicWriteBatch::watch(const std::filesystem::path &folder, int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return false;
    for (const FileSystem &known : m_fileSystems)
        if (known.device == file.st_dev)
            return true;
    const int watcher = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (watcher < 0)
        return false;
    struct stat opened {};
    if (::fstat(watcher, &opened) != 0 || opened.st_dev != file.st_dev) {
        ::close(watcher);
        return false;
    }
    m_fileSystems.push_back({file.st_dev, watcher});
    return true;
}

bool AtomicWriteBatch::sync()
{
    // syncfs writes back every dirty file of the file system and commits its journal once, renames included; it
    // reports the errors of writing back since the descriptor was opened, which is before the batch wrote there.
    for (const FileSystem &fileSystem : m_fileSystems)
        if (::syncfs(fileSystem.fd) != 0 && m_error == 0)
            m_error = errno != 0 ? errno : EIO;
    return m_error == 0;
}

std::string AtomicWriteBatch::failureReason() const
{
    return m_error != 0 ? std::generic_category().message(m_error) : std::string();
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path &target, NonRegularTarget nonRegular,
                                   AtomicWriteBatch *batch)
    : m_target(resolveLink(target))
{
    struct stat existing {};
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    // A folder cannot become a file.
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(EISDIR);
        return;
    }
    // Refused before anything opens it: opening a pipe waits for its reader.
    if (exists && !S_ISREG(existing.st_mode) && nonRegular == NonRegularTarget::Refuse) {
        fail(kNotRegular);
        return;
    }
    // The rename needs only the folder's permission; a write-protected target stays protected.
    if (exists && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
        fail(errno);
        return;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        openInPlace();
        return;
    }
    const std::string stem = "." + m_target.filename().string() + ".tmp";
    removeAbandonedTemporaries(m_target.parent_path(), stem,
                               batch ? &batch->leftoversIn(m_target.parent_path()) : nullptr);
    const int fd = createUnique(m_target.parent_path(), stem, m_temporary);
    if (fd < 0) {
        fail(errno);
        return;
    }
    if (exists) {
        [[maybe_unused]] const bool ownerKept = keepOwner(fd, existing);
        ::fchmod(fd, existing.st_mode & 07777);  // after the owner: a change of owner clears set-id bits
    }
    if (batch && batch->watch(m_target.parent_path(), fd))
        m_batch = batch;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        fail(errno);
        ::unlink(m_temporary.c_str());
        ::close(fd);
    }
}

void AtomicFileWriter::openInPlace()
{
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return;
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        fail(errno);
        ::close(fd);
    }
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::fail(int error)
{
    if (!m_failed)
        m_error = error != 0 ? error : EIO;
    m_failed = true;
}

std::string AtomicFileWriter::failureReason() const
{
    if (!m_failed)
        return std::string();
    return m_error == kNotRegular ? "not a regular file" : std::generic_category().message(m_error);
}

bool AtomicFileWriter::write(const void *data, size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, m_file) != size)
        fail(errno);
    return !m_failed;
}

bool AtomicFileWriter::commit()
{
    if (!m_file || m_failed) {
        discard();
        return false;
    }
    const bool inPlace = m_temporary.empty();
    // Pipes and devices have nothing to sync to, and a batch syncs its files at its end. The temporary file is
    // renamed before it is closed, so that its lock keeps other writers' clean-up away until it has its final name.
    const bool syncsItself = !inPlace && !m_batch;
    if (std::fflush(m_file) != 0 || (syncsItself && ::fsync(::fileno(m_file)) != 0))
        fail(errno);
    if (!m_failed && !inPlace && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(errno);
    if (m_failed) {
        discard();
        return false;
    }
    const bool closed = std::fclose(m_file) == 0;
    const int closeError = errno;
    m_file = nullptr;
    if (inPlace) {
        if (!closed)
            fail(closeError);
        return closed;
    }
    // Every byte reached the disk before the rename (or reaches it with the batch's sync, which reports what
    // fails); closing the renamed file can lose nothing any more. Failures of the folder's sync cannot lose data
    // any more either.
    if (syncsItself)
        syncFolder(m_target.parent_path());
    return true;
}

void AtomicFileWriter::discard()
{
    if (m_file) {
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());  // while still locked
        std::fclose(m_file);
        m_file = nullptr;
    }
}

AtomicWriteResult writeFileAtomically(const std::filesystem::path &target, const void *data, size_t size,
                                      std::string *reason, NonRegularTarget nonRegular, AtomicWriteBatch *batch)
{
    AtomicFileWriter out(target, nonRegular, batch);
    AtomicWriteResult result = AtomicWriteResult::Written;
    if (!out.isOpen())
        result = AtomicWriteResult::NotCreated;
    else if (!out.write(data, size) || !out.commit())
        result = AtomicWriteResult::NotWritten;
    if (reason)
        *reason = out.failureReason();
    return result;
}
