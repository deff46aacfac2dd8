/*
 * Hands the bytes to the atomic writer with non-regular targets refused, and turns every result
 * but Written into an exception carrying the writer's reason.
 */
#include "FileBytes.h"

#include <stdexcept>

#include "AtomicFileWriter.h"

namespace EIF {

void FileBytes::write(const std::filesystem::path &path, const std::vector<uint8_t> &bytes, AtomicWriteBatch *batch)
{
    std::string reason;
    if (writeFileAtomically(path, bytes.data(), bytes.size(), &reason, NonRegularTarget::Refuse, batch) !=
        AtomicWriteResult::Written)
        throw std::runtime_error("Can't write file " + path.string() + ": " + reason);
}

}  // namespace EIF
