#include "PictureDiff.h"

#include "DecodeBudget.h"
#include "PictureArchive.h"
#include "ThemeDiffError.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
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

// Runs `step` on the picture `index` of one side, turning its failure into the ThemeDiffError of that side.
template <typename Step>
auto onSide(DiffSide side, ByteView archive, int index, Step &&step)
{
    try {
        return step();
    } catch (const std::runtime_error &e) {
        throw ThemeDiffError(side, index, archiveMemberName(archive), e.what());
    }
}

// The pictures of one index decoded together, within one share of the budget: the share is taken for both at once
// (a thread never waits for a second share while it holds one), once both headers have told their cost.
class PairDecode {
public:
    PairDecode(DecodeBudget &budget, int index) : m_budget(budget), m_index(index) {}

    // Reads the header of one side's picture.
    void open(DiffSide side, ByteView archive)
    {
        Side &opened = side == DiffSide::A ? m_a : m_b;
        opened.archive = archive;
        opened.decoder =
            onSide(side, archive, m_index, [&] { return std::make_unique<PictureDecoder>(archive, m_index); });
    }

    // Waits for the share of the opened sides and decodes them (A first).
    void decode()
    {
        m_share = m_budget.take((m_a.decoder ? m_a.decoder->cost() : 0) + (m_b.decoder ? m_b.decoder->cost() : 0));
        decodeSide(DiffSide::A, m_a);
        decodeSide(DiffSide::B, m_b);
    }

    const DecodedPicture &a() const { return m_a.picture; }
    const DecodedPicture &b() const { return m_b.picture; }

private:
    struct Side {
        ByteView archive;
        std::unique_ptr<PictureDecoder> decoder;
        DecodedPicture picture;
    };

    void decodeSide(DiffSide side, Side &opened)
    {
        if (opened.decoder)
            opened.picture = onSide(side, opened.archive, m_index, [&] { return opened.decoder->decode(); });
        opened.decoder.reset();
    }

    DecodeBudget &m_budget;
    int m_index;
    DecodeBudget::Share m_share;  // declared before the pictures, so that they go before it is given back
    Side m_a, m_b;
};

// What one index came to. Only the small results are kept; the pictures are dropped as soon as they are compared.
struct Outcome {
    std::optional<PictureChange> change;
    std::optional<PictureEntry> added;
    std::optional<PictureEntry> removed;
    bool reencoded = false;
    std::vector<DescriptorProblem> problems;
    std::exception_ptr error;
};

PictureDescriptor descriptorOf(const ImageSectionView::ItemRef &item) { return {item.width, item.height, item.type}; }

std::optional<DescriptorMismatch> mismatchOf(const ImageSectionView::ItemRef &item, const PictureRecord &decoded)
{
    return descriptorMismatch(item, decoded.index, decoded.width, decoded.height, decoded.type);
}

// The descriptor problems at one index: each side's own, unless the other side has the very same.
void addProblems(Outcome &outcome, const std::optional<DescriptorMismatch> &a, const std::string &nameA,
                 const std::optional<DescriptorMismatch> &b, const std::string &nameB)
{
    if (a == b)
        return;
    if (a)
        outcome.problems.push_back({DiffSide::A, nameA, *a});
    if (b)
        outcome.problems.push_back({DiffSide::B, nameB, *b});
}

// The change from `a` to `b` in what their records tell: names, types and sizes; no pixels or descriptors yet.
PictureChange changeBetween(const PictureRecord &a, const PictureRecord &b)
{
    PictureChange change;
    change.index = a.index;
    change.nameA = a.name;
    change.nameB = b.name;
    change.typeA = a.type;
    change.typeB = b.type;
    change.widthA = a.width;
    change.heightA = a.height;
    change.widthB = b.width;
    change.heightB = b.height;
    change.nameChanged = a.name != b.name;
    change.typeChanged = a.type != b.type;
    change.sizeChanged = a.width != b.width || a.height != b.height;
    return change;
}

Outcome compareAt(const Items &a, const Items &b, size_t i, DecodeBudget &budget)
{
    const int index = static_cast<int>(i);
    Outcome outcome;
    PairDecode pair(budget, index);
    if (i >= b.size()) {
        pair.open(DiffSide::A, a[i].bytes);
        pair.decode();
        const PictureRecord &record = pair.a().record;
        outcome.removed = PictureEntry{index, record.name};
        addProblems(outcome, mismatchOf(a[i], record), record.name, std::nullopt, {});
        return outcome;
    }
    if (i >= a.size()) {
        pair.open(DiffSide::B, b[i].bytes);
        pair.decode();
        const PictureRecord &record = pair.b().record;
        outcome.added = PictureEntry{index, record.name};
        addProblems(outcome, std::nullopt, {}, mismatchOf(b[i], record), record.name);
        return outcome;
    }
    PictureRecord recordA, recordB;
    if (a[i].bytes != b[i].bytes) {
        pair.open(DiffSide::A, a[i].bytes);
        pair.open(DiffSide::B, b[i].bytes);
        pair.decode();
        outcome.change = compareDecodedPictures(pair.a(), pair.b());
        recordA = pair.a().record;
        recordB = pair.b().record;
    } else {
        // The same archive in both needs no comparison, but it must still unpack: a picture broken alike in both
        // files is a theme that does not open, not a sameness.
        pair.open(DiffSide::A, a[i].bytes);
        pair.decode();
        recordA = recordB = pair.a().record;
    }
    // A descriptor that changed along with its picture's archive is no news; one that disagrees with it is.
    const std::optional<DescriptorMismatch> problemA = mismatchOf(a[i], recordA);
    const std::optional<DescriptorMismatch> problemB = mismatchOf(b[i], recordB);
    if (descriptorOf(a[i]) != descriptorOf(b[i]) && (problemA || problemB)) {
        if (!outcome.change)
            outcome.change = changeBetween(recordA, recordB);
        outcome.change->descriptorChanged = true;
        outcome.change->descriptorA = descriptorOf(a[i]);
        outcome.change->descriptorB = descriptorOf(b[i]);
    }
    outcome.reencoded = !outcome.change && a[i].bytes != b[i].bytes;
    addProblems(outcome, problemA, recordA.name, problemB, recordB.name);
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
            for (DescriptorProblem &problem : outcome.problems)
                diff.descriptorProblems.push_back(std::move(problem));
        }
        return diff;
    }

private:
    void runOne(int i)
    {
        Outcome &outcome = m_outcomes[static_cast<size_t>(i)];
        try {
            outcome = compareAt(m_a, m_b, static_cast<size_t>(i), m_budget);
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
            m_progress({current, static_cast<int>(m_outcomes.size()), {}});
    }

    const Items &m_a;
    const Items &m_b;
    const ProgressFn &m_progress;
    std::vector<Outcome> m_outcomes;
    DecodeBudget m_budget;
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
    PictureChange change = changeBetween(a, b);
    change.pixelsChanged = pixelsChanged;
    change.pixelsDiffering = differing;
    return change;
}

PicturesDiff comparePictures(const Items &a, const Items &b, const ProgressFn &progress)
{
    ParallelComparison comparison(a, b, progress);
    comparison.run();
    return comparison.result();
}

}  // namespace Theme
