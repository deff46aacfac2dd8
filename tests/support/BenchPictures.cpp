#include "BenchPictures.h"

#include <cstdlib>

namespace testsupport {

int benchPictures(int fallback)
{
    const char *text = std::getenv("BENCH_PICTURES");
    if (!text)
        return fallback;
    char *end = nullptr;
    const long count = std::strtol(text, &end, 10);
    constexpr long kLargest = 20000;  // Theme::kMaxSamplePictures; the test support does not link the theme core
    return end != text && *end == '\0' && count >= 1 && count <= kLargest ? int(count) : fallback;
}

}  // namespace testsupport
