#include "ThemeUnpack.h"

#include "DecodeBudget.h"
#include "PictureArchive.h"
#include "VbfImageSection.h"

#include <atomic>
#include <exception>

namespace Theme {

namespace {

using Items = std::vector<ImageSectionView::ItemRef>;

// Outcome of decoding the pictures of one section; slots past the first failure may be left undecoded.
struct DecodeRun {
    explicit DecodeRun(int count)
        : records(static_cast<size_t>(count)), errors(static_cast<size_t>(count)), firstFailure(count)
    {
    }

    void fail(int index, std::exception_ptr error)
    {
        errors[static_cast<size_t>(index)] = std::move(error);
        int current = firstFailure.load();
        while (index < current && !firstFailure.compare_exchange_weak(current, index)) {
        }
    }

    std::vector<PictureRecord> records;
    std::vector<std::exception_ptr> errors;
    std::atomic<int> firstFailure;
};

void decodeAll(const Items &items, DecodeRun &run, const ProgressFn &progress, const DecodedFn &decoded)
{
    const int count = static_cast<int>(run.records.size());
    int reported = 0;
    DecodeBudget budget;
    // Pictures vary from 8x8 icons to full-screen backgrounds, so hand them out one at a time.
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < count; ++i) {
        if (i > run.firstFailure.load()) {
            continue;  // the result is decided already
        }
        try {
            PictureDecoder decoder(items[static_cast<size_t>(i)].bytes, i);
            const DecodeBudget::Share share = budget.take(decoder.cost());
            DecodedPicture picture = decoder.decode();
            if (decoded) {
                decoded(picture.record, *picture.picture);
            }
            run.records[static_cast<size_t>(i)] = std::move(picture.record);
            picture.picture.reset();  // only what the decode found out is kept
            std::exception_ptr progressError;
            // An exception must not leave the critical region (it would keep the lock), so it is carried out.
#pragma omp critical(theme_unpack_progress)
            {
                try {
                    if (progress) {
                        progress({reported, count, run.records[static_cast<size_t>(i)].name});
                    }
                } catch (...) {
                    progressError = std::current_exception();
                }
                ++reported;
            }
            if (progressError) {
                std::rethrow_exception(progressError);
            }
        } catch (...) {
            run.fail(i, std::current_exception());
        }
    }
}

// The decode's errors are PictureErrors already; a runtime error of a callback becomes one of the picture it was
// called for.
[[noreturn]] void rethrowAsPictureError(int index, ByteView archive, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PictureError &) {
        throw;
    } catch (const std::runtime_error &e) {
        throw PictureError(index, archiveMemberName(archive), e.what());
    }
}

}  // namespace

void unpackPictures(const ImageSectionView &section, PictureMap &pictures, const ProgressFn &progress,
                    const DecodedFn &decoded)
{
    pictures.clear();
    const Items &items = section.images();
    DecodeRun run(static_cast<int>(items.size()));
    decodeAll(items, run, progress, decoded);
    const int good = run.firstFailure.load();
    for (int i = 0; i < good; ++i) {
        pictures.emplace_hint(pictures.end(), i, std::move(run.records[static_cast<size_t>(i)]));
    }
    if (good < static_cast<int>(run.records.size())) {
        rethrowAsPictureError(good, items[static_cast<size_t>(good)].bytes, run.errors[static_cast<size_t>(good)]);
    }
}

void unpackImageSection(const std::vector<uint8_t> &blob, PictureMap &pictures, const HeaderFn &onHeader,
                        const ProgressFn &progress, const DecodedFn &decoded)
{
    pictures.clear();
    const ImageSectionView section(blob);
    if (onHeader) {
        onHeader(section.header());
    }
    unpackPictures(section, pictures, progress, decoded);
}

void unpackVBF(VbfFile &vbf, PictureMap &pictures, const HeaderFn &onHeader, const ProgressFn &progress,
               const DecodedFn &decoded)
{
    pictures.clear();
    const ImageSectionBytes bytes(vbf);
    try {
        unpackImageSection(bytes.data(), pictures, onHeader, progress, decoded);
    } catch (...) {
        pictures.holdSectionBytes(bytes.shared());  // the records before the failing picture refer to them
        throw;
    }
    pictures.holdSectionBytes(bytes.shared());
}

}  // namespace Theme
