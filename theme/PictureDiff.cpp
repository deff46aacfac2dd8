#include "PictureDiff.h"

#include "PictureArchive.h"
#include "ThemeDiffError.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

namespace Theme {

namespace {

using Items = std::vector<ImageSectionView::ItemRef>;

uint64_t countDifferingPixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    constexpr size_t kPixelSize = 4;
    uint64_t differing = 0;
    for (size_t at = 0; at + kPixelSize <= a.size(); at += kPixelSize)
        if (std::memcmp(a.data() + at, b.data() + at, kPixelSize) != 0)
            ++differing;
    return differing;
}

DecodedPicture decodeSide(DiffSide side, ByteView archive, int index)
{
    try {
        return decodePicture(archive, index);
    } catch (const std::runtime_error &e) {
        throw ThemeDiffError(side, index, archiveMemberName(archive), e.what());
    }
}

// What one index came to. Only the small results are kept; the pictures are dropped as soon as they are compared.
struct Outcome {
    std::optional<PictureChange> change;
    std::optional<PictureEntry> added;
    std::optional<PictureEntry> removed;
    bool reencoded = false;
    std::exception_ptr error;
};

Outcome compareAt(const Items &a, const Items &b, size_t i)
{
    const int index = static_cast<int>(i);
    Outcome outcome;
    if (i >= b.size()) {
        outcome.removed = PictureEntry{index, decodeSide(DiffSide::A, a[i].bytes, index).record.name};
    } else if (i >= a.size()) {
        outcome.added = PictureEntry{index, decodeSide(DiffSide::B, b[i].bytes, index).record.name};
    } else if (a[i].bytes != b[i].bytes) {
        const DecodedPicture pictureA = decodeSide(DiffSide::A, a[i].bytes, index);
        const DecodedPicture pictureB = decodeSide(DiffSide::B, b[i].bytes, index);
        outcome.change = compareDecodedPictures(pictureA, pictureB);
        outcome.reencoded = !outcome.change;
    } else {
        // The same archive in both needs no comparison, but it must still unpack: a picture broken alike in both
        // files is a theme that does not open, not a sameness.
        decodeSide(DiffSide::A, a[i].bytes, index);
    }
    return outcome;
}

// The parallel walk over every index. A failure stops the indices above it; those below still run, so the failure
// reported is always that of the lowest index whatever the threads' timing.
class ParallelComparison {
public:
    ParallelComparison(const Items &a, const Items &b, const ProgressFn &progress)
        : m_a(a), m_b(b), m_progress(progress), m_outcomes(std::max(a.size(), b.size())),
          m_firstFailure(static_cast<int>(m_outcomes.size()))
    {
    }

    void run()
    {
        const int count = static_cast<int>(m_outcomes.size());
        // Pictures vary from 8x8 icons to full-screen backgrounds, so hand them out one at a time.
#pragma omp parallel for schedule(dynamic, 1)
        for (int i = 0; i < count; ++i) {
            if (i <= m_firstFailure.load())
                runOne(i);
        }
    }

    PicturesDiff result()
    {
        PicturesDiff diff;
        diff.countA = static_cast<int>(m_a.size());
        diff.countB = static_cast<int>(m_b.size());
        for (Outcome &outcome : m_outcomes) {
            if (outcome.error)
                std::rethrow_exception(outcome.error);
            if (outcome.change)
                diff.changed.push_back(std::move(*outcome.change));
            if (outcome.added)
                diff.added.push_back(std::move(*outcome.added));
            if (outcome.removed)
                diff.removed.push_back(std::move(*outcome.removed));
            diff.reencoded += outcome.reencoded ? 1 : 0;
        }
        return diff;
    }

private:
    void runOne(int i)
    {
        Outcome &outcome = m_outcomes[static_cast<size_t>(i)];
        try {
            outcome = compareAt(m_a, m_b, static_cast<size_t>(i));
            report();
        } catch (...) {
            outcome.error = std::current_exception();
            int current = m_firstFailure.load();
            while (i < current && !m_firstFailure.compare_exchange_weak(current, i)) {
            }
        }
    }

    // One call per index in ascending order, whichever index has just finished.
    void report()
    {
        const std::lock_guard<std::mutex> lock(m_progressMutex);
        const int current = m_reported++;
        if (m_progress)
            m_progress(current, static_cast<int>(m_outcomes.size()));
    }

    const Items &m_a;
    const Items &m_b;
    const ProgressFn &m_progress;
    std::vector<Outcome> m_outcomes;
    std::atomic<int> m_firstFailure;
    std::mutex m_progressMutex;
    int m_reported = 0;
};

}  // namespace

std::optional<PictureChange> compareDecodedPictures(const DecodedPicture &decodedA, const DecodedPicture &decodedB)
{
    const PictureRecord &a = decodedA.record;
    const PictureRecord &b = decodedB.record;
    const bool sizeChanged = a.width != b.width || a.height != b.height;
    std::optional<uint64_t> differing;
    if (!sizeChanged && decodedA.picture && decodedB.picture) {
        const uint64_t count = countDifferingPixels(decodedA.picture->getRgbaData(), decodedB.picture->getRgbaData());
        if (count != 0)
            differing = count;
    }
    const bool pixelsChanged = sizeChanged || differing;
    if (a.name == b.name && a.type == b.type && !pixelsChanged)
        return std::nullopt;
    return PictureChange{a.index, a.name,   b.name,           a.type,           b.type,      a.width,       a.height,
                         b.width, b.height, a.name != b.name, a.type != b.type, sizeChanged, pixelsChanged, differing};
}

PicturesDiff comparePictures(const Items &a, const Items &b, const ProgressFn &progress)
{
    ParallelComparison comparison(a, b, progress);
    comparison.run();
    return comparison.result();
}

}  // namespace Theme
