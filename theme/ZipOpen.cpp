/*
 * Runs the process's first archive open inside call_once, where concurrent callers wait; later
 * opens go straight to libzip.
 */
#include "ZipOpen.h"

#include <mutex>

namespace Theme {

zip_t *openZipSource(zip_source_t *source, int flags, zip_error_t *error)
{
    static std::once_flag firstOpen;
    zip_t *archive = nullptr;
    bool opened = false;
    std::call_once(firstOpen, [&] {
        archive = zip_open_from_source(source, flags, error);
        opened = true;
    });
    // Testing `opened` rather than `archive` keeps a failed first open from being repeated.
    return opened ? archive : zip_open_from_source(source, flags, error);
}

}  // namespace Theme
