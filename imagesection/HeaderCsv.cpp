#include "ImageSection.h"

// The reader must not start its read-ahead thread: the library creates no threads.
#define CSV_IO_NO_THREAD
#include <libfccp/csv.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "AtomicFileWriter.h"

namespace {

using HeaderCsvReader =
    io::CSVReader<11, io::trim_chars<' ', '\t'>, io::no_quote_escape<','>, io::throw_on_overflow, io::no_comment>;

constexpr size_t kReservedRecords = 2000;

std::runtime_error exportError(const std::filesystem::path &path, const char *cause)
{
    return std::runtime_error("Export CSV error. file " + path.string() + " can't be " + cause);
}

void writeRecord(std::ostream &out, const ImageSection::HeaderRecord &r)
{
    // The 8-bit fields go through unsigned so that they print as numbers, not characters.
    out << r.width << ',' << r.height << ',' << r.x << ',' << r.y << ',' << unsigned{r.type} << ','
        << unsigned{r.zIndex} << ',' << unsigned{r.intensity} << ',' << unsigned{r.r} << ',' << unsigned{r.g} << ','
        << unsigned{r.b} << ',' << unsigned{r.palette} << '\n';
}

}  // namespace

void ImageSection::HeaderToCsv(const std::vector<HeaderRecord> &records, const std::filesystem::path &path)
{
    std::ostringstream text;
    text << "Width,Height,X,Y,Type,Z-index,Intensity,R,G,B,Palette\n";
    for (const HeaderRecord &record : records)
        writeRecord(text, record);
    const std::string bytes = text.str();
    switch (writeFileAtomically(path, bytes.data(), bytes.size())) {
    case AtomicWriteResult::Written: return;
    case AtomicWriteResult::NotCreated: throw exportError(path, "created");
    case AtomicWriteResult::NotWritten: throw exportError(path, "written");
    }
}

std::vector<ImageSection::HeaderRecord> ImageSection::HeaderFromCsv(const std::filesystem::path &path)
{
    try {
        std::vector<HeaderRecord> records;
        records.reserve(kReservedRecords);
        // Paths are narrow on this platform; the reader opens them as they are.
        HeaderCsvReader reader(path.c_str());
        reader.read_header(io::ignore_extra_column, "Width", "Height", "X", "Y", "Type", "Z-index", "Intensity", "R",
                           "G", "B", "Palette");
        HeaderRecord r{};
        while (reader.read_row(r.width, r.height, r.x, r.y, r.type, r.zIndex, r.intensity, r.r, r.g, r.b, r.palette)) {
            records.push_back(r);
            r = HeaderRecord{};
        }
        return records;
    } catch (const std::exception &error) {
        throw std::runtime_error(std::string("Import CSV error. ") + error.what());
    }
}
