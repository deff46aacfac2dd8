#pragma once
// Resource tests: the code under test runs in a forked child with a bounded address space and a watchdog, so that
// a fault shows as a failed child (an allocation that fails, a read that blocks) instead of exhausting the machine
// or hanging the suite. The tests assert a clean error, never a time.

#include <cerrno>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// AddressSanitizer reserves far more address space than any useful limit; under it the limit is left out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitWorks = false;
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif

struct ChildLimits {
    rlim_t addressSpace = RLIM_INFINITY;  // bytes of address space (RLIMIT_AS)
    unsigned seconds = 60;                // the child is killed with SIGALRM after this long, e.g. blocked on a pipe
};

// Runs `body` in a forked child under `limits` and returns what it returned; false when it threw (a failed
// allocation, say), was killed, or the limits could not be set. Test assertions made in the child are lost: the
// body reports through its result.
inline bool inLimitedChild(const ChildLimits &limits, const std::function<bool()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        alarm(limits.seconds);
        const rlimit space{limits.addressSpace, limits.addressSpace};
        if (kAddressSpaceLimitWorks && limits.addressSpace != RLIM_INFINITY && setrlimit(RLIMIT_AS, &space) != 0)
            _exit(3);
        try {
            _exit(body() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends the test process with SIGALRM when the scope lasts longer than `seconds`: code that blocks (a read from a
// pipe without a writer, say) fails its test instead of hanging the suite.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
};

}  // namespace testsupport
