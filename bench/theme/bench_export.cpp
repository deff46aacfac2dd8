// Export of the 3000 (BENCH_PICTURES) pictures of a sample theme as BMP files with the real syncs, against the same
// export with every sync skipped (the sync shim built into this program), both in the same run. The export makes its
// files durable with one sync at its end, so the ratio says what durability costs; it was about 6.7 with two syncs per
// file.
#include "BenchPictures.h"
#include "PictureExport.h"
#include "SampleTheme.h"
#include "TempDir.h"
#include "ThemeUnpack.h"
#include "VbfFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

class Sample {
public:
    Sample()
    {
        Theme::writeSampleTheme(folder / "sample.vbf", {testsupport::benchPictures(3000), 3, 1});
        vbf.OpenFile(folder / "sample.vbf");
        Theme::unpackVBF(vbf, pictures, {});
    }

    testsupport::TempDir folder;
    VbfFile vbf;
    Theme::PictureMap pictures;
};

// Seconds of one export of every picture into a new folder; the folder is removed afterwards, outside the time.
double exportSeconds(const Sample &sample, bool syncs)
{
    const std::filesystem::path out = sample.folder / "export";
    std::filesystem::remove_all(out);
    if (syncs)
        ::unsetenv("SKIPPED_SYNC");
    else
        ::setenv("SKIPPED_SYNC", "fsync,fdatasync,syncfs", 1);
    const Clock::time_point start = Clock::now();
    const Theme::ExportSummary summary = Theme::exportAllPictures(sample.pictures, out, ".bmp");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::unsetenv("SKIPPED_SYNC");
    if (summary.written != int(sample.pictures.size()))
        throw std::runtime_error("the export wrote " + std::to_string(summary.written) + " pictures");
    std::filesystem::remove_all(out);
    return seconds;
}

void ExportSyncedVsUnsynced(benchmark::State &state)
{
    static const Sample sample;
    double synced = 0, unsynced = 0;
    for (auto _ : state) {
        unsynced += exportSeconds(sample, false);
        const double took = exportSeconds(sample, true);
        synced += took;
        state.SetIterationTime(took);
    }
    const auto n = double(state.iterations());
    state.counters["pictures"] = double(sample.pictures.size());
    state.counters["unsynced_ms"] = unsynced / n * 1e3;
    state.counters["synced_ms"] = synced / n * 1e3;
    state.counters["ratio"] = synced / unsynced;
}
BENCHMARK(ExportSyncedVsUnsynced)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::benchPictures(3000) > 5000 ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
