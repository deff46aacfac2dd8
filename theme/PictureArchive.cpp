#include "PictureArchive.h"

#include "EifHeader.h"
#include "ImageSection.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Theme {
namespace {

const char *const kCantOpen = "Can't get image name form archive";
const char *const kCantExtract = "Can't extract image from archive";

// Reading buffers start at this size and double, so a member that lies about its size cannot make us allocate
// more than it actually inflates to (plus the cap).
constexpr uint64_t kFirstChunk = 16ull * 1024 * 1024;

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

ArchivePtr openForReading(const std::vector<uint8_t> &bytes)
{
    // libzip treats zero bytes as a new empty archive; for a reader they are no archive at all.
    if (bytes.empty()) {
        throw std::runtime_error(kCantOpen);
    }
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) {
        zip_error_fini(&error);
        throw std::runtime_error(kCantOpen);
    }
    ArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        throw std::runtime_error(kCantOpen);
    }
    source.release();  // owned by the archive now
    return archive;
}

// Reads exactly `size` bytes of the opened member and makes sure it ends there with a good CRC.
std::vector<uint8_t> readMember(zip_file_t *member, uint64_t size)
{
    std::vector<uint8_t> out(static_cast<size_t>(std::min(size, kFirstChunk)));
    uint64_t got = 0;
    while (got < size) {
        if (got == out.size()) {
            out.resize(static_cast<size_t>(std::min(size, 2 * got)));
        }
        const zip_int64_t n = zip_fread(member, out.data() + got, out.size() - got);
        if (n <= 0) {
            throw std::runtime_error(kCantExtract);
        }
        got += static_cast<uint64_t>(n);
    }
    // libzip checks the CRC when it reaches the end of the member.
    uint8_t extra = 0;
    if (zip_fread(member, &extra, 1) != 0) {
        throw std::runtime_error(kCantExtract);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> unzipEIF(const std::vector<uint8_t> &archive, std::string *name)
{
    ArchivePtr zip = openForReading(archive);
    if (zip_get_num_entries(zip.get(), 0) < 1) {
        throw std::runtime_error(kCantExtract);
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), 0, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(stat.valid & ZIP_STAT_NAME) || stat.size > kMaxPictureMemberSize) {
        throw std::runtime_error(kCantExtract);
    }
    const std::string memberName = stat.name;
    MemberPtr member(zip_fopen_index(zip.get(), 0, 0));
    if (!member) {
        throw std::runtime_error(kCantExtract);
    }
    std::vector<uint8_t> data = readMember(member.get(), stat.size);
    if (name) {
        *name = memberName;
    }
    return data;
}

std::string archiveMemberName(const std::vector<uint8_t> &archive)
{
    try {
        ArchivePtr zip = openForReading(archive);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_get_num_entries(zip.get(), 0) < 1 || zip_stat_index(zip.get(), 0, ZIP_FL_ENC_RAW, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
            return {};
        }
        return stat.name;
    } catch (const std::runtime_error &) {
        return {};
    }
}

namespace {

// Copies the finished in-memory archive out of its buffer source.
bool copyOut(zip_source_t *buffer, std::vector<uint8_t> &out)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0) {
        return false;
    }
    out.resize(static_cast<size_t>(stat.size));
    const zip_int64_t n = zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    return n >= 0 && static_cast<uint64_t>(n) == stat.size;
}

}  // namespace

int compressVector(const std::vector<uint8_t> &data, const char *name, std::vector<uint8_t> &out, const LogSink &log,
                   std::optional<std::time_t> mtime)
{
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_t *raw = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!raw) {
        log.warn("mz_zip_writer_init_heap failed!");
        return -1;
    }
    // The archive takes a reference to the buffer; keep ours to read the result after zip_close.
    zip_source_keep(buffer.get());
    ArchivePtr archive(raw);

    zip_source_t *member = zip_source_buffer(archive.get(), data.data(), data.size(), 0);
    // Guessing keeps the name's bytes; only a name that is UTF-8 beyond ASCII gets the UTF-8 flag.
    const zip_int64_t index = member ? zip_file_add(archive.get(), name, member, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0) {
        zip_source_free(member);
        log.warn("mz_zip_writer_add_mem_ex failed!");
        return -1;
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 6) != 0 ||
        (mtime && zip_file_set_mtime(archive.get(), entry, *mtime, 0) != 0)) {
        log.warn("mz_zip_writer_add_mem_ex failed!");
        return -1;
    }
    if (zip_close(archive.get()) != 0) {
        log.warn("mz_zip_writer_finalize_heap_archive failed!");
        return -1;
    }
    archive.release();  // zip_close freed it
    if (!copyOut(buffer.get(), out)) {
        log.warn("mz_zip_writer_end failed!");
        return -1;
    }
    return 0;
}

void CompressAndReplaceEIF(ImageSection &section, int index, const std::vector<uint8_t> &eif, const std::string &name,
                           const LogSink &log)
{
    // The fields are taken as stored; checking the stream is the codec's business when it is decoded.
    const std::optional<EIF::EifHeader> header = EIF::EifHeader::peek(eif);
    if (!header) {
        throw std::runtime_error("EIF stream too short for its header (" + std::to_string(eif.size()) + " bytes)");
    }
    std::vector<uint8_t> archive;
    if (compressVector(eif, name.c_str(), archive, log) != 0) {
        throw std::runtime_error("Can't compress resource " + name);
    }
    section.ReplaceItem(ImageSection::ZIP, static_cast<uint32_t>(index), archive, header->width, header->height,
                        header->type);
    log.trace("Replace eif " + name);
}

}  // namespace Theme
