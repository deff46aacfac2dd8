#include "ThemeUnpack.h"

#include "EifConverter.h"
#include "EifHeader.h"
#include "PictureArchive.h"
#include "PictureMemberReader.h"
#include "VbfImageSection.h"

#include <atomic>
#include <exception>

namespace Theme {

namespace {

// The member's EIF stream, its header checked before the rest is inflated: a picture above the picture limit, a
// broken header or a member longer than its header announces is refused having inflated 16 bytes. A member too
// short for a header is read whole (it is tiny); the later steps give its precise error.
std::vector<uint8_t> readCheckedStream(PictureMemberReader &member)
{
    std::vector<uint8_t> eif = member.readStart(EIF::EifHeader::kSize);
    if (eif.size() == EIF::EifHeader::kSize) {
        const EIF::EifHeader header = EIF::EifHeader::parse(eif);  // also the picture limit
        if (member.size() > header.streamSize()) {
            header.checkStreamSize(member.size());
        }
    }
    member.readRest(eif);
    return eif;
}

void decodeInto(const std::vector<uint8_t> &archive, int index, PictureRecord &record)
{
    PictureRecord fresh;
    PictureMemberReader member(archive);
    fresh.name = member.name();
    const std::vector<uint8_t> eif = readCheckedStream(member);
    const uint16_t paletteCrc = paletteCrcOf(eif);  // also rejects streams too short for type byte or palette
    fresh.eif = EIF::EifConverter::makeEif(eif[EIF::EifHeader::kTypeOffset]);
    fresh.eif->loadEif(eif);
    const int type = fresh.eif->getType();
    fresh.index = index;
    fresh.paletteCrc = type == EIF::EIF_TYPE_MULTICOLOR ? paletteCrc : 0;
    fresh.type = static_cast<uint8_t>(type);
    fresh.width = static_cast<uint16_t>(fresh.eif->getWidth());
    fresh.height = static_cast<uint16_t>(fresh.eif->getHeight());
    record = std::move(fresh);
}

}  // namespace

void decodePicture(const std::vector<uint8_t> &archive, int index, PictureRecord &record)
{
    try {
        decodeInto(archive, index, record);
    } catch (const std::runtime_error &e) {
        throw PictureError(index, archiveMemberName(archive), e.what());
    }
}

namespace {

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

void decodeAll(const ImageSection &section, DecodeRun &run, const ProgressFn &progress, const DecodedFn &decoded)
{
    const int count = static_cast<int>(run.records.size());
    int reported = 0;
    // Pictures vary from 8x8 icons to full-screen backgrounds, so hand them out one at a time.
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < count; ++i) {
        if (i > run.firstFailure.load()) {
            continue;  // the result is decided already
        }
        try {
            PictureRecord &record = run.records[static_cast<size_t>(i)];
            decodePicture(section.imageSections[static_cast<size_t>(i)].data, i, record);
            if (decoded) {
                decoded(record);
            }
            std::exception_ptr progressError;
            // An exception must not leave the critical region (it would keep the lock), so it is carried out.
#pragma omp critical(theme_unpack_progress)
            {
                try {
                    if (progress) {
                        progress(reported, count);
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
[[noreturn]] void rethrowAsPictureError(int index, const std::vector<uint8_t> &archive, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PictureError &) {
        throw;
    } catch (const std::runtime_error &e) {
        throw PictureError(index, archiveMemberName(archive), e.what());
    }
}

void unpackParsed(const ImageSection &section, PictureMap &pictures, const ProgressFn &progress,
                  const DecodedFn &decoded)
{
    DecodeRun run(section.GetItemsCount(ImageSection::ZIP));
    decodeAll(section, run, progress, decoded);
    const int good = run.firstFailure.load();
    for (int i = 0; i < good; ++i) {
        pictures.emplace_hint(pictures.end(), i, std::move(run.records[static_cast<size_t>(i)]));
    }
    if (good < static_cast<int>(run.records.size())) {
        rethrowAsPictureError(good, section.imageSections[static_cast<size_t>(good)].data,
                              run.errors[static_cast<size_t>(good)]);
    }
}

}  // namespace

void unpackImageSection(const std::vector<uint8_t> &blob, PictureMap &pictures, const HeaderFn &onHeader,
                        const ProgressFn &progress, const DecodedFn &decoded)
{
    pictures.clear();
    ImageSection section;
    section.Parse(blob);
    if (onHeader) {
        onHeader(section.header);
    }
    unpackParsed(section, pictures, progress, decoded);
}

void unpackVBF(VbfFile &vbf, PictureMap &pictures, const HeaderFn &onHeader, const ProgressFn &progress,
               const DecodedFn &decoded)
{
    pictures.clear();
    unpackImageSection(imageSectionBytes(vbf), pictures, onHeader, progress, decoded);
}

}  // namespace Theme
