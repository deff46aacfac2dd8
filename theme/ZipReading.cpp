#include "ZipReading.h"

#include "ZipOpen.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Theme {

namespace {

// Reading buffers start at this size and double, so a member that lies about its size cannot make us allocate
// more than it actually inflates to.
constexpr uint64_t kFirstChunk = 16ull * 1024 * 1024;

}  // namespace

ArchivePtr openZipBuffer(ByteView bytes)
{
    if (bytes.empty()) {
        return nullptr;
    }
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    ArchivePtr archive(source ? openZipSource(source.get(), ZIP_RDONLY, &error) : nullptr);
    zip_error_fini(&error);
    if (archive) {
        source.release();  // owned by the archive now
    }
    return archive;
}

ZipMemberReader::ZipMemberReader(zip_t *archive, zip_uint64_t index, uint64_t size, std::string failure)
    : m_size(size), m_failure(std::move(failure)), m_member(zip_fopen_index(archive, index, 0))
{
    if (!m_member) {
        throw std::runtime_error(m_failure);
    }
}

std::vector<uint8_t> ZipMemberReader::readStart(uint64_t count)
{
    std::vector<uint8_t> start(static_cast<size_t>(std::min(count, m_size)));
    inflateInto(start, 0, start.size());
    return start;
}

void ZipMemberReader::readRest(std::vector<uint8_t> &data)
{
    uint64_t got = data.size();
    while (got < m_size) {
        // Grow by doubling (from kFirstChunk), never past the declared size.
        data.resize(static_cast<size_t>(std::min(m_size, std::max(kFirstChunk, 2 * got))));
        inflateInto(data, got, data.size());
        got = data.size();
    }
    // libzip checks the CRC when it reaches the end of the member.
    uint8_t extra = 0;
    if (zip_fread(m_member.get(), &extra, 1) != 0) {
        throw std::runtime_error(m_failure);
    }
}

void ZipMemberReader::inflateInto(std::vector<uint8_t> &data, uint64_t got, uint64_t count)
{
    while (got < count) {
        const zip_int64_t n = zip_fread(m_member.get(), data.data() + got, data.size() - got);
        if (n <= 0) {
            throw std::runtime_error(m_failure);
        }
        got += static_cast<uint64_t>(n);
    }
}

}  // namespace Theme
