// Takes the place of the system's syncs in a program under test: preloaded (LD_PRELOAD) or built into it. Each call
// reads the environment, so a program may switch it while it runs:
// - FAILING_SYNC names the calls that fail with EIO, as on a disk that can no longer write back;
// - SKIPPED_SYNC names the calls that succeed at once without writing anything back (a baseline without syncs).
// Names: "fsync", "fdatasync", "syncfs", separated by commas; the calls not named do their work.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

bool named(const char *variable, const char *call)
{
    const char *calls = std::getenv(variable);
    if (!calls)
        return false;
    const size_t length = std::strlen(call);
    for (const char *at = std::strstr(calls, call); at; at = std::strstr(at + 1, call))
        if ((at == calls || at[-1] == ',') && (at[length] == '\0' || at[length] == ','))
            return true;
    return false;
}

// The shim's answer for `call`, or -2 when the real call is to run.
int shimmed(const char *call)
{
    if (named("FAILING_SYNC", call)) {
        errno = EIO;
        return -1;
    }
    return named("SKIPPED_SYNC", call) ? 0 : -2;
}

using SyncCall = int (*)(int);

// The shim's answer for `call` on `fd`, or the real call's, looked up once into `real`.
// (Threads may look it up at once; they find the same function.)
int shimOrReal(const char *call, int fd, std::atomic<SyncCall> &real)
{
    const int shim = shimmed(call);
    if (shim != -2)
        return shim;
    if (!real.load())
        real.store(reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, call)));
    return real.load()(fd);
}

}  // namespace

extern "C" int fsync(int fd)
{
    static std::atomic<SyncCall> real{nullptr};
    return shimOrReal("fsync", fd, real);
}

extern "C" int fdatasync(int fd)
{
    static std::atomic<SyncCall> real{nullptr};
    return shimOrReal("fdatasync", fd, real);
}

extern "C" int syncfs(int fd)
{
    static std::atomic<SyncCall> real{nullptr};
    return shimOrReal("syncfs", fd, real);
}
