#include "FolderExportWriter.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include <unistd.h>

#include "AtomicFileWriter.h"

FolderExportWriter::FolderExportWriter(std::filesystem::path configuration) : m_configuration(std::move(configuration))
{
    if (::unlink(m_configuration.c_str()) != 0 && errno != ENOENT && errno != EISDIR)
        throw std::runtime_error("file " + m_configuration.string() + " can't be created");
}

void FolderExportWriter::writeFile(const std::filesystem::path &path, const void *data, size_t size) const
{
    switch (writeFileAtomically(path, data, size)) {
    case AtomicWriteResult::Written: return;
    case AtomicWriteResult::NotCreated: throw std::runtime_error("file " + path.string() + " can't be created");
    case AtomicWriteResult::NotWritten: throw std::runtime_error("file " + path.string() + " can't be written");
    }
}

void FolderExportWriter::writeConfiguration(const std::string &text) const
{
    writeFile(m_configuration, text.data(), text.size());
}
