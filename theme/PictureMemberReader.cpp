#include "PictureMemberReader.h"

#include <algorithm>
#include <stdexcept>

namespace Theme {

namespace {

const char *const kCantOpen = "Can't get image name form archive";
const char *const kCantExtract = "Can't extract image from archive";

// Reading buffers start at this size and double, so a member that lies about its size cannot make us allocate
// more than it actually inflates to.
constexpr uint64_t kFirstChunk = 16ull * 1024 * 1024;

ArchivePtr openForReading(ByteView bytes)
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

// Inflates exactly `count` more bytes of the member into `data` from offset `got` on.
void inflateInto(zip_file_t *member, std::vector<uint8_t> &data, uint64_t got, uint64_t count)
{
    while (got < count) {
        const zip_int64_t n = zip_fread(member, data.data() + got, data.size() - got);
        if (n <= 0) {
            throw std::runtime_error(kCantExtract);
        }
        got += static_cast<uint64_t>(n);
    }
}

}  // namespace

ArchivePtr openPictureArchive(ByteView archive, std::string &name, uint64_t &size)
{
    ArchivePtr zip = openForReading(archive);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_get_num_entries(zip.get(), 0) < 1 || zip_stat_index(zip.get(), 0, ZIP_FL_ENC_RAW, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME)) {
        throw std::runtime_error(kCantExtract);
    }
    name = stat.name;
    size = stat.size;
    return zip;
}

PictureMemberReader::PictureMemberReader(ByteView archive) : m_archive(openPictureArchive(archive, m_name, m_size))
{
    m_member.reset(zip_fopen_index(m_archive.get(), 0, 0));
    if (!m_member) {
        throw std::runtime_error(kCantExtract);
    }
}

std::vector<uint8_t> PictureMemberReader::readStart(uint64_t count)
{
    std::vector<uint8_t> start(static_cast<size_t>(std::min(count, m_size)));
    inflateInto(m_member.get(), start, 0, start.size());
    return start;
}

void PictureMemberReader::readRest(std::vector<uint8_t> &data)
{
    uint64_t got = data.size();
    while (got < m_size) {
        // Grow by doubling (from kFirstChunk), never past the declared size.
        data.resize(static_cast<size_t>(std::min(m_size, std::max(kFirstChunk, 2 * got))));
        inflateInto(m_member.get(), data, got, data.size());
        got = data.size();
    }
    // libzip checks the CRC when it reaches the end of the member.
    uint8_t extra = 0;
    if (zip_fread(m_member.get(), &extra, 1) != 0) {
        throw std::runtime_error(kCantExtract);
    }
}

}  // namespace Theme
