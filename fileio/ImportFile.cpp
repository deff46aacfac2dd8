/*
 * Takes a path through checks in a fixed order: open and classify the descriptor, compare its size
 * with the limit, read that many bytes, then probe for one more. The first check that fails
 * decides the status.
 */
#include "ImportFile.h"

#include <memory>
#include <system_error>

ImportFileStatus openImportFile(const std::filesystem::path &path, std::unique_ptr<ReadOnlyFile> &file, int *openError)
{
    file = std::make_unique<ReadOnlyFile>(path);
    if (!file->isOpen()) {
        if (openError)
            *openError = file->openError();
        return ImportFileStatus::CannotOpen;
    }
    return file->isRegular() ? ImportFileStatus::Read : ImportFileStatus::NotRegular;
}

bool endsAtItsSize(ReadOnlyFile &file)
{
    uint8_t extra = 0;
    return file.read(&extra, 1) == 0;
}

ImportFileStatus readImportFile(const std::filesystem::path &path, uint64_t sizeLimit, std::vector<uint8_t> &out,
                                int *openError)
{
    std::unique_ptr<ReadOnlyFile> file;
    const ImportFileStatus opened = openImportFile(path, file, openError);
    if (opened != ImportFileStatus::Read)
        return opened;
    if (file->size() > sizeLimit)
        return ImportFileStatus::TooLarge;
    std::vector<uint8_t> bytes;
    if (file->readAll(bytes) < bytes.size())
        return ImportFileStatus::CannotRead;
    if (!endsAtItsSize(*file))
        return ImportFileStatus::NotRegular;
    // The probe takes a failed read for the end of the file, so the flag is tested after it.
    if (file->readFailed())
        return ImportFileStatus::CannotRead;
    out = std::move(bytes);
    return ImportFileStatus::Read;
}

uint64_t sizeOfRegularFile(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    const auto size = std::filesystem::file_size(path, error);
    // On an error file_size returns the largest value of its type, which must not pass as a size.
    return error ? 0 : size;
}
