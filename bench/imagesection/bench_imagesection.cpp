// Parse and SaveToVector of a theme-sized image section (about 40 MiB: 10000 records, 5000 pictures,
// 5 fonts), each reported in bytes per second and as a ratio against a plain memcpy of the same bytes
// timed in the same iterations.
#include "ImageSection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kRecords = 10000;
constexpr size_t kPictures = 5000;
constexpr size_t kPictureBytes = 8201;  // odd on purpose: every item gets padding
constexpr size_t kFonts = 5;
constexpr size_t kFontBytes = 100000;

ImageSection makeSection()
{
    ImageSection section;
    section.unknownInt = 42;
    section.header.resize(kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        section.header[i] = {uint32_t(i), 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (size_t i = 0; i < kPictures; ++i)
        section.imageSections.push_back(
            {ImageSection::ZIP, 64, 32, 7, std::vector<uint8_t>(kPictureBytes, uint8_t(i))});
    for (size_t i = 0; i < kFonts; ++i)
        section.ttfSections.push_back({ImageSection::TTF, 0, 0, 0, std::vector<uint8_t>(kFontBytes, uint8_t(i))});
    return section;
}

const std::vector<uint8_t> &sectionBlob()
{
    static const std::vector<uint8_t> blob = [] {
        std::vector<uint8_t> out;
        makeSection().SaveToVector(out);
        return out;
    }();
    return blob;
}

double secondsOf(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration times the operation and, right after it, a memcpy of the section's bytes into a
// buffer that is already paged in; the ratio of the sums is "vs_memcpy". The fresh variants also
// time a memcpy into a newly allocated buffer ("vs_memcpy_fresh"), which pays the same page faults.
template <class Operation>
void measure(benchmark::State &state, Operation &&operation)
{
    const std::vector<uint8_t> &blob = sectionBlob();
    std::vector<uint8_t> warm(blob.size(), 1);
    double operationSeconds = 0, memcpySeconds = 0, freshMemcpySeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        operation();
        operationSeconds += secondsOf(start);

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        std::memcpy(warm.data(), blob.data(), blob.size());
        benchmark::DoNotOptimize(warm.data());
        benchmark::ClobberMemory();
        memcpySeconds += secondsOf(start);

        start = std::chrono::steady_clock::now();
        {
            std::unique_ptr<uint8_t[]> fresh(new uint8_t[blob.size()]);
            std::memcpy(fresh.get(), blob.data(), blob.size());
            benchmark::DoNotOptimize(fresh.get());
            benchmark::ClobberMemory();
        }
        freshMemcpySeconds += secondsOf(start);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
    state.counters["MiB"] = static_cast<double>(blob.size()) / (1024.0 * 1024.0);
    state.counters["vs_memcpy"] = operationSeconds / memcpySeconds;
    state.counters["vs_memcpy_fresh"] = operationSeconds / freshMemcpySeconds;
}

void BM_Memcpy(benchmark::State &state)
{
    const std::vector<uint8_t> &blob = sectionBlob();
    std::vector<uint8_t> target(blob.size(), 1);
    for (auto _ : state) {
        std::memcpy(target.data(), blob.data(), blob.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
}

// Parse into the same object again and again: item buffers keep their capacity.
void BM_ParseReused(benchmark::State &state)
{
    ImageSection section;
    measure(state, [&] {
        section.Parse(sectionBlob());
        benchmark::DoNotOptimize(section.imageSections.data());
    });
}

// Parse into a fresh object, as the editor does for every unpack; includes allocating 40 MiB.
void BM_ParseFresh(benchmark::State &state)
{
    measure(state, [&] {
        ImageSection section;
        section.Parse(sectionBlob());
        benchmark::DoNotOptimize(section.imageSections.data());
    });
}

void BM_SaveToVectorReused(benchmark::State &state)
{
    ImageSection section;
    section.Parse(sectionBlob());
    std::vector<uint8_t> out;
    measure(state, [&] {
        section.SaveToVector(out);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_SaveToVectorFresh(benchmark::State &state)
{
    ImageSection section;
    section.Parse(sectionBlob());
    measure(state, [&] {
        std::vector<uint8_t> out;
        section.SaveToVector(out);
        benchmark::DoNotOptimize(out.data());
    });
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseReused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseFresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToVectorReused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToVectorFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
