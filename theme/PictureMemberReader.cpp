/*
 * Opens a picture archive from memory and takes the name and size of entry 0 from its directory,
 * before the reader opens that entry for inflating.
 */
#include "PictureMemberReader.h"

#include <stdexcept>

namespace Theme {

namespace {

const char *const kCantOpen = "Can't get image name form archive";
const char *const kCantExtract = "Can't extract image from archive";

}  // namespace

ArchivePtr openPictureArchive(ByteView archive, std::string &name, uint64_t &size)
{
    ArchivePtr zip = openZipBuffer(archive);
    if (!zip) {
        throw std::runtime_error(kCantOpen);
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip marks in `valid` which fields it filled in, so both bits are tested before name and
    // size are used.
    if (zip_get_num_entries(zip.get(), 0) < 1 || zip_stat_index(zip.get(), 0, ZIP_FL_ENC_RAW, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME)) {
        throw std::runtime_error(kCantExtract);
    }
    name = stat.name;
    size = stat.size;
    return zip;
}

PictureMemberReader::PictureMemberReader(ByteView archive)
    : m_archive(openPictureArchive(archive, m_name, m_size)), m_member(m_archive.get(), 0, m_size, kCantExtract)
{
}

}  // namespace Theme
