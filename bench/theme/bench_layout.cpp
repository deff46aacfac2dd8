// The drawing of the objects table (render-layout, the editor's Screen tab) against filling the same canvas with
// memset, both measured in the same run. A table of 65535 objects on an 8000 x 4000 canvas took more than a quarter
// of an hour painted object by object; drawn once per pixel it should cost a few canvas fills. Tables: every object
// covering most of the canvas (the worst case for painting), and 65535 small objects scattered over it.
// The ratio (drawing time / memset time) is the figure to watch; the machine is shared, so absolute times vary.
#include "ScreenLayout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr Theme::LayoutSize kCanvas{8000, 4000};
constexpr uint32_t kObjects = 65535;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Theme::HeaderRecords table(bool large)
{
    std::mt19937 random(large ? 1 : 2);
    Theme::HeaderRecords records;
    for (uint32_t row = 0; row < kObjects; ++row) {
        ImageSection::HeaderRecord record{};
        record.width = large ? 7900 : 1 + random() % 200;
        record.height = large ? 3900 : 1 + random() % 120;
        record.x = random() % (large ? 100 : 8000);
        record.y = random() % (large ? 100 : 4000);
        record.zIndex = uint8_t(random());
        record.r = uint8_t(row);
        record.g = uint8_t(row >> 8);
        record.b = uint8_t(random());
        records.push_back(record);
    }
    return records;
}

void drawingVsMemset(benchmark::State &state, bool large)
{
    const Theme::HeaderRecords records = table(large);
    double drawSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::vector<uint8_t> canvas(kCanvas.width * kCanvas.height * 4);
        std::memset(canvas.data(), 0xFF, canvas.size());
        benchmark::DoNotOptimize(canvas.data());
        fillSeconds += secondsSince(start);
        canvas = {};

        start = Clock::now();
        const EIF::RgbaPicture picture = Theme::renderLayout(records, kCanvas);
        benchmark::DoNotOptimize(picture.rgba.data());
        const double took = secondsSince(start);
        drawSeconds += took;
        state.SetIterationTime(took);
    }
    const auto n = double(state.iterations());
    state.counters["memset_ms"] = fillSeconds / n * 1e3;
    state.counters["draw_ms"] = drawSeconds / n * 1e3;
    state.counters["ratio"] = drawSeconds / fillSeconds;
}

void LargeObjectsVsMemset(benchmark::State &state) { drawingVsMemset(state, true); }
BENCHMARK(LargeObjectsVsMemset)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void SmallObjectsVsMemset(benchmark::State &state) { drawingVsMemset(state, false); }
BENCHMARK(SmallObjectsVsMemset)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
