#pragma once
// Writing a zip archive in memory (picture archives, mod packages).

#include "ByteView.h"
#include "ZipHandles.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Theme {

class ZipWriter {
public:
    // The step of building an archive that failed.
    enum class Step {
        Create,  // creating the empty archive in memory
        Add,     // adding a member
        Finish,  // writing the archive
        Output,  // handing out its bytes
    };
    class Failure : public std::runtime_error {
    public:
        Failure(Step step, const std::string &message) : std::runtime_error(message), step(step) {}
        Step step;
    };

    // An empty archive in memory. Throws Failure (Step::Create) when libzip cannot make one.
    ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;
    ~ZipWriter();

    // Adds a member named `name` (its bytes stored as given; libzip sets the UTF-8 flag only for a name that is
    // valid UTF-8 beyond ASCII) holding `data`, deflated at level 6 when `deflate` is set, else stored. `data` is
    // read in place by finish(), so it must stay alive and unchanged until then. The member's modification time is
    // `mtime`, or the current time when it is not given. Throws Failure (Step::Add).
    void add(const std::string &name, ByteView data, std::optional<std::time_t> mtime, bool deflate = true);

    // The archive's bytes; the writer is spent afterwards. Throws Failure (Step::Finish or Step::Output).
    std::vector<uint8_t> finish();

private:
    SourcePtr m_buffer;  // the archive's bytes, kept to read them after zip_close
    ArchivePtr m_archive;
};

}  // namespace Theme
