/*
 * Builds a zip archive in a libzip memory buffer and returns its bytes. The constructor opens the
 * archive on the buffer, add() only registers members, and finish() has libzip compress and write
 * them before reading the buffer back. A failing step throws Failure carrying its Step.
 */
#include "ZipWriter.h"

#include "ZipOpen.h"

namespace Theme {

ZipWriter::ZipWriter()
{
    zip_error_t error;
    zip_error_init(&error);
    m_buffer.reset(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_t *archive = m_buffer ? openZipSource(m_buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        throw Failure(Step::Create, "Can't create a zip archive in memory");
    }
    // The archive takes a reference to the buffer; ours stays for reading the result after zip_close.
    zip_source_keep(m_buffer.get());
    m_archive.reset(archive);
}

// Members are destroyed in reverse order: an unfinished archive is discarded first, dropping its
// buffer reference, then ours is freed.
ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const std::string &name, ByteView data, std::optional<std::time_t> mtime, bool deflate)
{
    const Failure failure(Step::Add, "Can't add " + name + " to a zip archive");
    // Null once finish() has closed the archive, so a late add() throws.
    if (!m_archive) {
        throw failure;
    }
    zip_source_t *member = zip_source_buffer(m_archive.get(), data.data(), data.size(), 0);
    const zip_int64_t index = member ? zip_file_add(m_archive.get(), name.c_str(), member, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0) {
        // zip_file_add takes over the source only on success; until then it is ours to free. A
        // null `member` is accepted.
        zip_source_free(member);
        throw failure;
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    const bool set = deflate ? zip_set_file_compression(m_archive.get(), entry, ZIP_CM_DEFLATE, 6) == 0
                             : zip_set_file_compression(m_archive.get(), entry, ZIP_CM_STORE, 0) == 0;
    if (!set || (mtime && zip_file_set_mtime(m_archive.get(), entry, *mtime, 0) != 0)) {
        throw failure;
    }
}

std::vector<uint8_t> ZipWriter::finish()
{
    // When zip_close fails the archive stays allocated, so m_archive keeps it for the destructor
    // to discard.
    if (!m_archive || zip_close(m_archive.get()) != 0) {
        throw Failure(Step::Finish, "Can't write a zip archive in memory");
    }
    m_archive.release();  // zip_close freed it
    const Failure failure(Step::Output, "Can't read a zip archive written in memory");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(m_buffer.get(), &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(m_buffer.get()) != 0) {
        throw failure;
    }
    std::vector<uint8_t> out(static_cast<size_t>(stat.size));
    const zip_int64_t n = zip_source_read(m_buffer.get(), out.data(), out.size());
    zip_source_close(m_buffer.get());
    // One read must deliver everything. The sign is tested first because -1 cast to unsigned would
    // be a huge count.
    if (n < 0 || static_cast<uint64_t>(n) != stat.size) {
        throw failure;
    }
    return out;
}

}  // namespace Theme
