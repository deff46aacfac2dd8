// Preloaded into a program under test (LD_PRELOAD) to make its syncs fail with EIO, as on a disk that can no longer
// write back. FAILING_SYNC names the calls that fail: "fsync", "syncfs" or "fsync,syncfs"; the others do their work.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

bool fails(const char *call)
{
    const char *failing = std::getenv("FAILING_SYNC");
    return failing && std::strstr(failing, call) != nullptr;
}

template <class Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    if (fails("fsync")) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int syncfs(int fd)
{
    if (fails("syncfs")) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(int)>("syncfs");
    return real(fd);
}
