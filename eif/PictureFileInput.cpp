/*
 * Reads a regular file in two steps, so that a caller can judge its header before paying for the
 * rest. The constructor opens it and takes the head; readAll compares the recorded size with the
 * caller's bound, then appends the remainder to a copy of that head. Both steps share one open
 * file and throw when it delivers fewer or more bytes than its size.
 */
#include "PictureFileInput.h"

#include <algorithm>
#include <stdexcept>

#include "ImportFile.h"
#include "ReadOnlyFile.h"

namespace EIF {

namespace {

std::runtime_error cannotRead(const std::filesystem::path &path, const std::string &why = "")
{
    return std::runtime_error("Can't read file " + path.string() + (why.empty() ? "" : ": " + why));
}

}  // namespace

PictureFileInput::PictureFileInput(const std::filesystem::path &path) : m_path(path)
{
    const ImportFileStatus status = openImportFile(path, m_file);
    if (status == ImportFileStatus::NotRegular)
        throw cannotRead(path, "not a regular file");
    if (status != ImportFileStatus::Read)
        throw cannotRead(path);
    // A file of 300 bytes is taken whole here, one of 5000 bytes only up to byte 1024.
    m_head.resize(std::min(m_file->size(), kHeadSize));
    if (m_file->read(m_head.data(), m_head.size()) < m_head.size())
        throw cannotRead(path);
    // A /proc file claims a size of 0 and still delivers bytes.
    if (m_head.size() == m_file->size() && !endsAtItsSize(*m_file))
        throw cannotRead(path, "not a regular file");
}

PictureFileInput::~PictureFileInput() = default;

uint64_t PictureFileInput::size() const { return m_file->size(); }

std::vector<uint8_t> PictureFileInput::readAll(uint64_t maxSize, const std::string &format)
{
    if (size() > maxSize)
        throw std::runtime_error("Can't read " + format + " file " + m_path.string() +
                                 ": larger than its picture can be");
    std::vector<uint8_t> bytes = m_head;
    const std::size_t headSize = bytes.size();
    bytes.resize(m_file->size());
    // Continues where the constructor's read stopped, so the rest lands directly behind the copied
    // head.
    if (m_file->read(bytes.data() + headSize, bytes.size() - headSize) < bytes.size() - headSize)
        throw cannotRead(m_path);
    if (!endsAtItsSize(*m_file))
        throw cannotRead(m_path, "not a regular file");
    if (m_file->readFailed())
        throw cannotRead(m_path);
    return bytes;
}

}  // namespace EIF
