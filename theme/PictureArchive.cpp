/*
 * Moves EIF streams into and out of zip archives held in memory. Reading takes the first member
 * and weighs its declared size before inflating it. Writing goes through ZipWriter, whose failures
 * compressVector turns into a log line and -1; CompressAndReplaceEIF turns that into an exception
 * before the section is touched.
 */
#include "PictureArchive.h"

#include "EifHeader.h"
#include "ImageSection.h"
#include "PictureMemberReader.h"
#include "ZipWriter.h"

#include <stdexcept>

namespace Theme {

std::vector<uint8_t> unzipEIF(ByteView archive, std::string *name)
{
    PictureMemberReader member(archive);
    if (member.size() > kMaxPictureMemberSize) {
        throw std::runtime_error("Can't extract image from archive");
    }
    std::vector<uint8_t> data;
    member.readRest(data);
    // Set after the data has been read, so a failed extraction leaves the caller's string as it
    // was.
    if (name) {
        *name = member.name();
    }
    return data;
}

std::string archiveMemberName(ByteView archive)
{
    try {
        std::string name;
        uint64_t size = 0;
        openPictureArchive(archive, name, size);
        return name;
    } catch (const std::runtime_error &) {
        // Bytes that are no archive are an ordinary case here and give an empty name;
        // std::bad_alloc is not a runtime_error and passes through.
        return {};
    }
}

namespace {

// The warning line of a failed step, as the log has always worded it.
const char *failedStep(ZipWriter::Step step)
{
    switch (step) {
    case ZipWriter::Step::Create: return "mz_zip_writer_init_heap failed!";
    case ZipWriter::Step::Add: return "mz_zip_writer_add_mem_ex failed!";
    case ZipWriter::Step::Finish: return "mz_zip_writer_finalize_heap_archive failed!";
    // Output shares the return after the switch, which also gives the function a result on every
    // path.
    case ZipWriter::Step::Output: break;
    }
    return "mz_zip_writer_end failed!";
}

}  // namespace

int compressVector(const std::vector<uint8_t> &data, const char *name, std::vector<uint8_t> &out, const LogSink &log,
                   std::optional<std::time_t> mtime)
{
    try {
        ZipWriter writer;
        // A null name is raised as a failed Add, so that it ends like an error of the writer, with
        // the warning and -1.
        if (name == nullptr) {
            throw ZipWriter::Failure(ZipWriter::Step::Add, "a member needs a name");
        }
        writer.add(name, data, mtime);
        out = writer.finish();
    } catch (const ZipWriter::Failure &failure) {
        log.warn(failedStep(failure.step));
        return -1;
    }
    return 0;
}

void CompressAndReplaceEIF(ImageSection &section, int index, const std::vector<uint8_t> &eif, const std::string &name,
                           const LogSink &log, std::optional<std::time_t> mtime)
{
    // The fields are taken as stored; checking the stream is the codec's business when it is decoded.
    const std::optional<EIF::EifHeader> header = EIF::EifHeader::peek(eif);
    // Checked before zipping, so a stream that is too short costs no compression and leaves the
    // section unchanged.
    if (!header) {
        throw std::runtime_error("EIF stream too short for its header (" + std::to_string(eif.size()) + " bytes)");
    }
    std::vector<uint8_t> archive;
    if (compressVector(eif, name.c_str(), archive, log, mtime) != 0) {
        throw std::runtime_error("Can't compress resource " + name);
    }
    // The result is dropped, so the trace line below is written even when the index is beyond the
    // list and nothing was replaced. A negative index wraps in the cast: -1 becomes 4294967295.
    section.ReplaceItem(ImageSection::ZIP, static_cast<uint32_t>(index), archive, header->width, header->height,
                        header->type);
    log.trace("Replace eif " + name);
}

}  // namespace Theme
