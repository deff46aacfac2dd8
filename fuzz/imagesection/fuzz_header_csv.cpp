// Reads arbitrary bytes as a header CSV file; what reads must write and read back the same.
#include "FuzzWorkDir.h"
#include "ImageSection.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzWorkDir scratch;
    const std::filesystem::path input = scratch.write("input.csv", data, size);

    std::vector<ImageSection::HeaderRecord> records;
    try {
        records = ImageSection::HeaderFromCsv(input);
    } catch (const std::runtime_error &) {
        return 0;
    }

    const std::filesystem::path output = scratch.path() / "output.csv";
    ImageSection::HeaderToCsv(records, output);
    const std::vector<ImageSection::HeaderRecord> again = ImageSection::HeaderFromCsv(output);
    if (again.size() != records.size() ||
        (!records.empty() && std::memcmp(again.data(), records.data(), records.size() * sizeof(records[0])) != 0))
        std::abort();
    return 0;
}
