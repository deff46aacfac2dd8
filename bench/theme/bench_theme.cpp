// Unpack and pack of a 3000-picture (BENCH_PICTURES) sample theme, each measured against a baseline in the same run:
// - unpack (parallel decode) against inflating the same picture archives with libzip on one thread, in wall time and
//   per core (CPU time of all threads);
// - pack with 50 replaced pictures in 10 palette groups against saving the unchanged file.
// The ratios are the figures to watch; the machine is shared, so absolute times vary.
#include "BenchPictures.h"
#include "EifConverter.h"
#include "ImageSection.h"
#include "PictureArchive.h"
#include "SampleTheme.h"
#include "TempDir.h"
#include "ThemePack.h"
#include "ThemeUnpack.h"
#include "VbfFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The sample theme, written once to a temporary file and opened from there.
class Sample {
public:
    Sample()
    {
        Theme::writeSampleTheme(m_folder / "sample.vbf", {testsupport::benchPictures(3000), 3, 1});
        vbf.OpenFile(m_folder / "sample.vbf");
        std::vector<uint8_t> blob;
        vbf.GetSectionRaw(1, blob);
        section.Parse(blob);
    }
    std::filesystem::path file(const std::string &name) const { return m_folder / name; }

    VbfFile vbf;
    ImageSection section;

private:
    testsupport::TempDir m_folder;
};

Sample &sample()
{
    static Sample instance;
    return instance;
}

// Single-thread baseline: every picture archive's first member inflated (and CRC-checked) by libzip.
size_t inflateAll(const ImageSection &section)
{
    size_t bytes = 0;
    for (const ImageSection::Item &item : section.imageSections) {
        const std::vector<uint8_t> member = Theme::unzipEIF(item.data);
        benchmark::DoNotOptimize(member.data());
        bytes += member.size();
    }
    return bytes;
}

void UnpackVsInflate(benchmark::State &state)
{
    Sample &s = sample();
    double inflateSeconds = 0, unpackSeconds = 0, inflateCpu = 0, unpackCpu = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::clock_t cpu = std::clock();
        bytes = inflateAll(s.section);
        inflateSeconds += secondsSince(start);
        inflateCpu += double(std::clock() - cpu);

        Theme::PictureMap pictures;
        start = Clock::now();
        cpu = std::clock();
        Theme::unpackVBF(s.vbf, pictures, {});
        const double took = secondsSince(start);
        unpackCpu += double(std::clock() - cpu);
        unpackSeconds += took;
        state.SetIterationTime(took);
        benchmark::DoNotOptimize(pictures.size());
    }
    const auto n = double(state.iterations());
    state.counters["pictures"] = double(s.section.imageSections.size());
    state.counters["inflated_MB"] = double(bytes) / 1e6;
    state.counters["inflate_ms"] = inflateSeconds / n * 1e3;
    state.counters["unpack_ms"] = unpackSeconds / n * 1e3;
    state.counters["ratio"] = unpackSeconds / inflateSeconds;
    // The work of all the decoding threads (process CPU time) against the one inflating thread's: the figure per
    // core, which the load of a shared machine moves far less than the wall time.
    state.counters["ratio_per_core"] = unpackCpu / inflateCpu;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(UnpackVsInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Ten palette groups with at least five members; five of each are replaced by pictures with other colours.
std::map<int, std::unique_ptr<EIF::EifImageBase>> replacements(const Theme::PictureMap &pictures)
{
    std::map<uint16_t, std::vector<int>> groups;
    for (const auto &[key, record] : pictures) {
        if (record.paletteCrc != 0) {
            groups[record.paletteCrc].push_back(key);
        }
    }
    std::map<int, std::unique_ptr<EIF::EifImageBase>> chosen;
    int groupCount = 0;
    for (const auto &[crc, members] : groups) {
        if (members.size() < 5 || groupCount == 10) {
            continue;
        }
        ++groupCount;
        for (size_t i = 0; i < 5; ++i) {
            const Theme::PictureRecord &record = pictures.at(members[i]);
            std::vector<uint8_t> rgba = pictures.picture(record.index)->getRgbaData();
            for (size_t p = 0; p < rgba.size(); p += 4) {
                rgba[p] = uint8_t(255 - rgba[p]);
            }
            auto picture = EIF::EifConverter::makeEif(7);
            picture->setRgbaData(record.width, record.height, rgba);
            chosen[members[i]] = std::move(picture);
        }
    }
    if (chosen.size() != 50) {
        throw std::runtime_error("sample has too few palette groups with five members");
    }
    return chosen;
}

void PackVsSave(benchmark::State &state)
{
    Sample &s = sample();
    Theme::PictureMap pictures;
    std::vector<ImageSection::HeaderRecord> header;
    Theme::unpackVBF(s.vbf, pictures, [&](const auto &records) { header = records; });
    const auto replaced = replacements(pictures);
    int written = 0;
    Theme::LogSink log;
    log.debug = [&](const std::string &) { ++written; };

    double saveSeconds = 0, packSeconds = 0;
    for (auto _ : state) {
        for (const auto &[key, picture] : replaced) {
            pictures.at(key).replacement = picture->clone();
            pictures.at(key).replaced = true;
        }
        Clock::time_point start = Clock::now();
        s.vbf.SaveToFile(s.file("plain.vbf"));
        saveSeconds += secondsSince(start);

        written = 0;
        start = Clock::now();
        Theme::packVBF(s.vbf, pictures, header, s.file("packed.vbf"), {}, log);
        const double took = secondsSince(start);
        packSeconds += took;
        state.SetIterationTime(took);
    }
    const auto n = double(state.iterations());
    state.counters["replaced"] = double(replaced.size());
    state.counters["written"] = written;
    state.counters["save_ms"] = saveSeconds / n * 1e3;
    state.counters["pack_ms"] = packSeconds / n * 1e3;
    state.counters["ratio"] = packSeconds / saveSeconds;
}
BENCHMARK(PackVsSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
