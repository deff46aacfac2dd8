#pragma once
// Owning handles for libzip objects, private to the picture-archive code.

#include <zip.h>

#include <memory>

namespace Theme {

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
struct SourceFreer {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using MemberPtr = std::unique_ptr<zip_file_t, MemberCloser>;
using SourcePtr = std::unique_ptr<zip_source_t, SourceFreer>;

}  // namespace Theme
