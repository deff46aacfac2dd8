#include "PictureArchive.h"

#include "EifHeader.h"
#include "ImageSection.h"
#include "PictureMemberReader.h"
#include "ZipHandles.h"

#include <stdexcept>

namespace Theme {

std::vector<uint8_t> unzipEIF(ByteView archive, std::string *name)
{
    PictureMemberReader member(archive);
    if (member.size() > kMaxPictureMemberSize) {
        throw std::runtime_error("Can't extract image from archive");
    }
    std::vector<uint8_t> data;
    member.readRest(data);
    if (name) {
        *name = member.name();
    }
    return data;
}

std::string archiveMemberName(ByteView archive)
{
    try {
        std::string name;
        uint64_t size = 0;
        openPictureArchive(archive, name, size);
        return name;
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
                           const LogSink &log, std::optional<std::time_t> mtime)
{
    // The fields are taken as stored; checking the stream is the codec's business when it is decoded.
    const std::optional<EIF::EifHeader> header = EIF::EifHeader::peek(eif);
    if (!header) {
        throw std::runtime_error("EIF stream too short for its header (" + std::to_string(eif.size()) + " bytes)");
    }
    std::vector<uint8_t> archive;
    if (compressVector(eif, name.c_str(), archive, log, mtime) != 0) {
        throw std::runtime_error("Can't compress resource " + name);
    }
    section.ReplaceItem(ImageSection::ZIP, static_cast<uint32_t>(index), archive, header->width, header->height,
                        header->type);
    log.trace("Replace eif " + name);
}

}  // namespace Theme
