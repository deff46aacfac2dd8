#include "FolderExportWriter.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace {

// Replaces `path` through the atomic writer (in `batch` when given); throws the libraries' messages.
void writeExportFile(const std::filesystem::path &path, const void *data, size_t size, AtomicWriteBatch *batch)
{
    switch (writeFileAtomically(path, data, size, nullptr, NonRegularTarget::WriteInPlace, batch)) {
    case AtomicWriteResult::Written: return;
    case AtomicWriteResult::NotCreated: throw std::runtime_error("file " + path.string() + " can't be created");
    case AtomicWriteResult::NotWritten: throw std::runtime_error("file " + path.string() + " can't be written");
    }
}

}  // namespace

FolderExportWriter::FolderExportWriter(std::filesystem::path configuration) : m_configuration(std::move(configuration))
{
    // The removal is made durable before any file of the new export: a crash must not bring the earlier
    // configuration back beside files it does not describe.
    if (::unlink(m_configuration.c_str()) == 0)
        syncFolder(m_configuration.parent_path());
    else if (errno != ENOENT && errno != EISDIR)
        throw std::runtime_error("file " + m_configuration.string() + " can't be created");
}

void FolderExportWriter::writeFile(const std::filesystem::path &path, const void *data, size_t size)
{
    writeExportFile(path, data, size, &m_batch);
}

void FolderExportWriter::writeConfiguration(const std::string &text)
{
    if (!m_batch.sync())
        throw std::runtime_error("files of the export in " + m_configuration.parent_path().string() +
                                 " can't be written: " + m_batch.failureReason());
    writeExportFile(m_configuration, text.data(), text.size(), nullptr);  // synced on its own, as any single file
}
