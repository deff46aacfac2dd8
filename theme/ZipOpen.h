#pragma once
// Opening a libzip archive on a source, safe to call from several threads at once.

#include <zip.h>

namespace Theme {

// zip_open_from_source(source, flags, error), except that the process's first call runs alone: libzip fills two
// static masks on its first call without a lock, and a thread that opens an archive for writing meanwhile can find
// one mask made and the other not and fail with "Read-only archive".
zip_t *openZipSource(zip_source_t *source, int flags, zip_error_t *error);

}  // namespace Theme
