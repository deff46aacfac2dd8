#include "ImageSection.h"

// The reader must not start its read-ahead thread: the library creates no threads.
#define CSV_IO_NO_THREAD
#include <libfccp/csv.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "AtomicFileWriter.h"
#include "ImportFile.h"

namespace {

using HeaderCsvReader =
    io::CSVReader<11, io::trim_chars<' ', '\t'>, io::no_quote_escape<','>, io::throw_on_overflow, io::no_comment>;

constexpr size_t kReservedRecords = 2000;

std::runtime_error exportError(const std::filesystem::path &path, const char *cause, const std::string &reason)
{
    return std::runtime_error("Export CSV error. file " + path.string() + " can't be " + cause + ": " + reason);
}

std::runtime_error notRegular(const std::string &path) { return std::runtime_error(path + " is not a regular file"); }

// The reader's own error for a file it cannot open, so that the message is the one it would give.
io::error::can_not_open_file cannotOpen(const std::filesystem::path &path, int error)
{
    io::error::can_not_open_file failure;
    failure.set_errno(error);
    failure.set_file_name(path.c_str());
    return failure;
}

// Hands the reader the bytes of a regular file up to its size on record. A file that delivers more than that is
// no ordinary file (a /proc file claims 0 bytes) and might never end.
class SizedFileSource : public io::ByteSourceBase {
public:
    SizedFileSource(std::unique_ptr<ReadOnlyFile> file, std::string path)
        : m_file(std::move(file)), m_remaining(m_file->size()), m_path(std::move(path))
    {
    }

    int read(char *buffer, int size) override
    {
        const size_t got = m_file->read(buffer, std::min(static_cast<size_t>(size), m_remaining));
        m_remaining -= got;
        if (got == 0 && !m_file->readFailed() && !endsAtItsSize(*m_file))
            throw notRegular(m_path);
        return static_cast<int>(got);
    }

private:
    std::unique_ptr<ReadOnlyFile> m_file;
    size_t m_remaining;
    std::string m_path;
};

void writeRecord(std::ostream &out, const ImageSection::HeaderRecord &r)
{
    // The 8-bit fields go through unsigned so that they print as numbers, not characters.
    out << r.width << ',' << r.height << ',' << r.x << ',' << r.y << ',' << unsigned{r.type} << ','
        << unsigned{r.zIndex} << ',' << unsigned{r.intensity} << ',' << unsigned{r.r} << ',' << unsigned{r.g} << ','
        << unsigned{r.b} << ',' << unsigned{r.palette} << '\n';
}

// The one parsing path, for files and for text in memory alike: `makeReader` sets the reader up on its source.
// Every error, the reader's own included, comes out as "Import CSV error. <cause>".
template <typename MakeReader>
std::vector<ImageSection::HeaderRecord> readRecords(MakeReader makeReader)
{
    try {
        const std::unique_ptr<HeaderCsvReader> reader = makeReader();
        std::vector<ImageSection::HeaderRecord> records;
        records.reserve(kReservedRecords);
        reader->read_header(io::ignore_extra_column, "Width", "Height", "X", "Y", "Type", "Z-index", "Intensity", "R",
                            "G", "B", "Palette");
        ImageSection::HeaderRecord r{};
        while (reader->read_row(r.width, r.height, r.x, r.y, r.type, r.zIndex, r.intensity, r.r, r.g, r.b, r.palette)) {
            records.push_back(r);
            r = ImageSection::HeaderRecord{};
        }
        return records;
    } catch (const std::exception &error) {
        throw std::runtime_error(std::string("Import CSV error. ") + error.what());
    }
}

}  // namespace

std::string ImageSection::HeaderToCsvText(const std::vector<HeaderRecord> &records)
{
    std::ostringstream text;
    text << "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n";
    for (const HeaderRecord &record : records)
        writeRecord(text, record);
    return text.str();
}

void ImageSection::HeaderToCsv(const std::vector<HeaderRecord> &records, const std::filesystem::path &path)
{
    const std::string bytes = HeaderToCsvText(records);
    std::string reason;
    switch (writeFileAtomically(path, bytes.data(), bytes.size(), &reason)) {
    case AtomicWriteResult::Written: return;
    case AtomicWriteResult::NotCreated: throw exportError(path, "created", reason);
    case AtomicWriteResult::NotWritten: throw exportError(path, "written", reason);
    }
}

std::vector<ImageSection::HeaderRecord> ImageSection::HeaderFromCsv(const std::filesystem::path &path)
{
    return readRecords([&path] {
        // Opened here rather than by the reader, so that only a regular file is read, and without blocking.
        std::unique_ptr<ReadOnlyFile> file;
        int openError = 0;
        switch (openImportFile(path, file, &openError)) {
        case ImportFileStatus::Read: break;
        case ImportFileStatus::CannotOpen: throw cannotOpen(path, openError);
        default: throw notRegular(path.string());
        }
        // Paths are narrow on this platform; the reader names them in its messages as they are.
        return std::make_unique<HeaderCsvReader>(path.c_str(),
                                                 std::make_unique<SizedFileSource>(std::move(file), path.string()));
    });
}

std::vector<ImageSection::HeaderRecord> ImageSection::HeaderFromCsvText(const char *data, size_t size,
                                                                        const std::string &name)
{
    return readRecords([&] { return std::make_unique<HeaderCsvReader>(name.c_str(), data, data + size); });
}
