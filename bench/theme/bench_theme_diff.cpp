// Diff of two 3000-picture (BENCH_PICTURES) sample themes against unpacking one of them, both measured in the same run:
// - two samples of different seeds, so that every picture of both themes is decoded and compared;
// - a sample against a copy of it with 50 pictures edited, the usual review of a modded file, where pictures whose
//   archives are unchanged need no decode.
// The ratios (diff time / unpack time) are the figures to watch; the machine is shared, so absolute times vary.
#include "BenchPictures.h"
#include "EifConverter.h"
#include "PictureArchive.h"
#include "SampleTheme.h"
#include "TempDir.h"
#include "ThemeDiff.h"
#include "ThemeUnpack.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

const int kPictures = testsupport::benchPictures(3000);
constexpr int kEdited = 50;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void openSample(VbfFile &vbf, const testsupport::TempDir &folder, const char *name, uint32_t seed)
{
    Theme::writeSampleTheme(folder / name, {kPictures, 3, seed});
    vbf.OpenFile(folder / name);
}

// `vbf` with every 60th picture changed in one pixel, re-encoded in its own type, as an editor would save it.
void editPictures(VbfFile &vbf)
{
    ImageSection section = Theme::readImageSection(vbf);
    const int step = kPictures / kEdited;
    for (int index = 0; index < kPictures; index += step) {
        const Theme::DecodedPicture decoded = Theme::decodePicture(section.imageSections[size_t(index)].data, index);
        const Theme::PictureRecord &record = decoded.record;
        std::vector<uint8_t> rgba = decoded.picture->getRgbaData();
        rgba[0] = uint8_t(255 - rgba[0]);
        auto picture = EIF::EifConverter::makeEif(record.type);
        picture->setRgbaData(record.width, record.height, rgba);
        Theme::CompressAndReplaceEIF(section, index, picture->getEifData(), record.name);
    }
    Theme::replaceImageSection(vbf, section);
}

// The samples, written once to temporary files and opened from there.
struct Samples {
    Samples()
    {
        openSample(first, m_folder, "first.vbf", 1);
        openSample(other, m_folder, "other.vbf", 2);
        openSample(edited, m_folder, "edited.vbf", 1);
        editPictures(edited);
    }
    VbfFile first;
    VbfFile other;   // another seed: every picture differs
    VbfFile edited;  // the first with kEdited pictures edited

private:
    testsupport::TempDir m_folder;
};

Samples &samples()
{
    static Samples instance;
    return instance;
}

void diffVsUnpack(benchmark::State &state, const VbfFile &second)
{
    Samples &s = samples();
    double unpackSeconds = 0, diffSeconds = 0;
    Theme::ThemeDiff diff;
    for (auto _ : state) {
        Theme::PictureMap pictures;
        Clock::time_point start = Clock::now();
        Theme::unpackVBF(s.first, pictures, {});
        unpackSeconds += secondsSince(start);
        benchmark::DoNotOptimize(pictures.size());
        pictures.clear();

        start = Clock::now();
        diff = Theme::compareThemes(s.first, second);
        const double took = secondsSince(start);
        diffSeconds += took;
        state.SetIterationTime(took);
    }
    const auto n = double(state.iterations());
    state.counters["changed"] = double(diff.pictures.changed.size());
    state.counters["unpack_ms"] = unpackSeconds / n * 1e3;
    state.counters["diff_ms"] = diffSeconds / n * 1e3;
    state.counters["ratio"] = diffSeconds / unpackSeconds;
}

void DiffOtherSeedVsUnpack(benchmark::State &state) { diffVsUnpack(state, samples().other); }
BENCHMARK(DiffOtherSeedVsUnpack)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

void DiffEditedCopyVsUnpack(benchmark::State &state) { diffVsUnpack(state, samples().edited); }
BENCHMARK(DiffEditedCopyVsUnpack)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
