// OpenFile and SaveToFile of a 64 MiB VBF with three sections, each against a baseline over the same bytes:
// reading the file plus zlib crc32 for the open, writing it (synced, as the save does) plus crc32 for the save.
// The ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "Crc16.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VbfFile.h"

namespace {

constexpr size_t kMiB = 1024 * 1024;

// crc32 takes its length as a uInt, which a size_t may not fit, so the data goes in pieces of at
// most 1 GiB, each continuing from the last result. Empty data gives 0.
uint32_t zlibCrc32(const std::vector<uint8_t> &data)
{
    uLong crc = 0;
    for (size_t done = 0; done < data.size();) {
        const size_t piece = std::min(data.size() - done, size_t{1} << 30);
        crc = crc32(crc, data.data() + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<uint32_t>(crc);
}

// Appends the low `bytes` bytes of value, highest first: with 4 the shifts are 24, 16, 8 and 0, so
// 0x00080000 becomes 00 08 00 00.
void putBigEndian(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A temporary folder holding the 64 MiB test file for the whole run.
class BenchFile {
public:
    BenchFile()
    {
        std::vector<uint8_t> binary;
        const uint32_t addresses[] = {0x00080000, 0x00400000, 0x20000000};
        // The last section gives up 1 KiB, which leaves room for the text header and 10 bytes of
        // framing per section just below 64 MiB.
        const size_t sizes[] = {40 * kMiB, 16 * kMiB, 8 * kMiB - 1024};
        uint32_t state = 1;
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> data(sizes[i]);
            for (auto &byte : data) {
                // The fixed seed makes the same file in each run. The arithmetic wraps modulo
                // 2^32, and the byte is taken from bits 16 to 23 because the low bits repeat after
                // few steps; the first byte is 0xC6.
                state = state * 1103515245u + 12345u;
                byte = static_cast<uint8_t>(state >> 16);
            }
            // A section is its address, its length, the data and a CRC-16 over the data alone,
            // with the numbers big endian.
            putBigEndian(binary, addresses[i], 4);
            putBigEndian(binary, static_cast<uint32_t>(data.size()), 4);
            binary.insert(binary.end(), data.begin(), data.end());
            putBigEndian(binary, crc16Ccitt(data), 2);
        }
        char crc[16];
        // Computed once all three sections are in place, since it covers their addresses, lengths
        // and CRCs as well as the data, but not the text header.
        std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(zlibCrc32(binary)));
        const std::string header =
            "vbf_version = 2.2;\r\nheader {\r\n    // Bytes:    " + std::to_string(binary.size() - 20) +
            "\r\n    file_checksum = 0x" + crc + ";\r\n}";
        m_bytes.assign(header.begin(), header.end());
        m_bytes.insert(m_bytes.end(), binary.begin(), binary.end());
        testsupport::writeFile(path(), m_bytes);
    }

    std::filesystem::path path() const { return m_folder / "bench.vbf"; }
    std::filesystem::path outPath() const { return m_folder / "out.vbf"; }
    const std::vector<uint8_t> &bytes() const { return m_bytes; }

private:
    testsupport::TempDir m_folder;
    std::vector<uint8_t> m_bytes;
};

// Built on the first call and then shared. The benchmarks call this before their timing loops, so
// making the file stays out of the measured time.
const BenchFile &benchFile()
{
    static const BenchFile file;
    return file;
}

void BM_OpenFile(benchmark::State &state)
{
    const BenchFile &file = benchFile();
    for (auto _ : state) {
        VbfFile vbf;
        vbf.OpenFile(file.path());
        benchmark::DoNotOptimize(vbf.sections.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes().size()));
}

void BM_ReadPlusCrc32(benchmark::State &state)
{
    const BenchFile &file = benchFile();
    for (auto _ : state) {
        std::FILE *in = std::fopen(file.path().c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        std::vector<uint8_t> buffer(static_cast<size_t>(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        if (std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size())
            state.SkipWithError("short read");
        std::fclose(in);
        benchmark::DoNotOptimize(zlibCrc32(buffer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes().size()));
}

void BM_SaveToFile(benchmark::State &state)
{
    const BenchFile &file = benchFile();
    VbfFile vbf;
    // Opened once outside the loop, so only the saves are timed; they go to out.vbf and leave the
    // input file as it is.
    vbf.OpenFile(file.path());
    for (auto _ : state)
        vbf.SaveToFile(file.outPath());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes().size()));
}

void writePlusCrc32(benchmark::State &state, bool sync)
{
    const BenchFile &file = benchFile();
    const std::vector<uint8_t> &bytes = file.bytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zlibCrc32(bytes));
        std::FILE *out = std::fopen(file.outPath().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // fsync only reaches what the kernel already holds, so stdio's buffer has to be flushed
        // first.
        std::fflush(out);
        if (sync)
            ::fsync(::fileno(out));
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_WritePlusCrc32Synced(benchmark::State &state) { writePlusCrc32(state, true); }
void BM_WritePlusCrc32Unsynced(benchmark::State &state) { writePlusCrc32(state, false); }

// UseRealTime goes by the wall clock, which matters for synced writes: waiting for the disk uses
// little CPU time.
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPlusCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePlusCrc32Synced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePlusCrc32Unsynced)->Unit(benchmark::kMillisecond)->UseRealTime();

// Console output as usual, plus the times of each benchmark (the mean when repeated) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            // Keyed by the bare function name, since the full run name also carries suffixes such
            // as /real_time. With repetitions each run overwrites the one before, and the mean,
            // reported after them, stays.
            if ((run.run_type == Run::RT_Iteration && run.iterations > 0) || mean)
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    // Prints nothing when either benchmark did not run, for example because of a filter, or when a
    // baseline time is zero and cannot divide. Times of 120 ms and 80 ms give 1.50; both
    // benchmarks must use the same time unit.
    void printRatio(const std::string &measured, const std::string &baseline) const
    {
        const auto m = m_times.find(measured);
        const auto b = m_times.find(baseline);
        if (m == m_times.end() || b == m_times.end() || b->second.real <= 0 || b->second.cpu <= 0)
            return;
        std::printf("ratio %s / %s: real time %.2f, CPU time %.2f\n", measured.c_str(), baseline.c_str(),
                    m->second.real / b->second.real, m->second.cpu / b->second.cpu);
    }

private:
    std::map<std::string, Times> m_times;
};

}  // namespace

int main(int argc, char **argv)
{
    // Initialize takes the flags it knows out of argv, so an argument still left afterwards ends
    // the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_OpenFile", "BM_ReadPlusCrc32");
    reporter.printRatio("BM_SaveToFile", "BM_WritePlusCrc32Synced");
    reporter.printRatio("BM_SaveToFile", "BM_WritePlusCrc32Unsynced");
    benchmark::Shutdown();
    return 0;
}
