#pragma once
// Writes the files of a folder export so that a failed export never leaves a folder that imports as a mix of two
// exports: the configuration of an earlier export is removed first, each file is replaced whole through the
// atomic writer, and the new configuration comes last. Until it is written the folder holds no configuration, so
// nothing imports it. The files are written in one batch (AtomicWriteBatch), made durable together before the
// configuration is written; a configuration on disk therefore names files that are on disk.

#include <cstddef>
#include <filesystem>
#include <string>

#include "AtomicFileWriter.h"

class FolderExportWriter {
public:
    // Removes the configuration file `configuration` of an earlier export, if there is one (a folder in its place
    // stays; it is no configuration, and writing one there fails in the end).
    // Throws std::runtime_error "file <configuration> can't be created" when a file stays in its place.
    explicit FolderExportWriter(std::filesystem::path configuration);

    // Replaces the file `path` by the `size` bytes at `data`. Throws std::runtime_error "file <path> can't be
    // created" or "file <path> can't be written"; the file is then as it was.
    void writeFile(const std::filesystem::path &path, const void *data, size_t size);

    // Makes the files written so far durable, then writes the configuration, the last file of the export. Throws
    // like writeFile, and std::runtime_error "files of the export in <folder> can't be written: <the system's
    // reason>" when the files could not be made durable (the configuration is then not written).
    void writeConfiguration(const std::string &text);

private:
    std::filesystem::path m_configuration;
    AtomicWriteBatch m_batch;
};
