// Reads arbitrary bytes as header CSV text, in memory through the same parsing path as a file; what reads must
// write and read back the same.
#include "ImageSection.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// The CSV reader gives every reader a line buffer of 48 MiB (operator new[]). Under AddressSanitizer a fresh
// allocation of that size costs tens of milliseconds, since its shadow memory is mapped and poisoned anew, which
// held this target to about 20 inputs a second. The buffer of a reader that ends is kept for the next one (one
// reader lives at a time here); every other array goes its usual way.
// A fresh buffer of that size is fresh mapped memory, all zero, and the reader relies on that: it looks at the byte
// just past the text before it checks for the end, and takes a '\n' there for the last line's end, after which it
// scans on past the buffer. So a kept buffer is zeroed as far as any input here reaches (inputs and their
// round-trip text stay far below kZeroedHead), as a fresh one would be.
constexpr size_t kReaderBuffer = size_t{3} << 24;
constexpr size_t kZeroedHead = size_t{1} << 20;

struct ReaderBuffer {
    void *inUse = nullptr;
    void *kept = nullptr;
};

ReaderBuffer &readerBuffer()
{
    static ReaderBuffer buffer;
    return buffer;
}

}  // namespace

void *operator new[](size_t size)
{
    ReaderBuffer &buffer = readerBuffer();
    if (size != kReaderBuffer || buffer.inUse != nullptr)
        return ::operator new(size);
    if (buffer.kept != nullptr)
        std::memset(buffer.kept, 0, kZeroedHead);
    buffer.inUse = buffer.kept != nullptr ? buffer.kept : ::operator new(size);
    buffer.kept = nullptr;
    return buffer.inUse;
}

void operator delete[](void *pointer) noexcept
{
    ReaderBuffer &buffer = readerBuffer();
    if (pointer == nullptr || pointer != buffer.inUse) {
        ::operator delete(pointer);
        return;
    }
    buffer.kept = buffer.inUse;
    buffer.inUse = nullptr;
}

void operator delete[](void *pointer, size_t) noexcept { operator delete[](pointer); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kZeroedHead / 64)
        return 0;  // its round-trip text could reach past the zeroed head
    std::vector<ImageSection::HeaderRecord> records;
    try {
        records = ImageSection::HeaderFromCsvText(reinterpret_cast<const char *>(data), size, "input.csv");
    } catch (const std::runtime_error &) {
        return 0;
    }

    const std::string text = ImageSection::HeaderToCsvText(records);
    const std::vector<ImageSection::HeaderRecord> again =
        ImageSection::HeaderFromCsvText(text.data(), text.size(), "output.csv");
    if (again.size() != records.size() ||
        (!records.empty() && std::memcmp(again.data(), records.data(), records.size() * sizeof(records[0])) != 0))
        std::abort();
    return 0;
}
