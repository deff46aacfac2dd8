#include "SampleTheme.h"

#include "AtomicFileWriter.h"
#include "Crc16.h"
#include "FontFacts.h"
#include "ImageSection.h"
#include "ImportFile.h"
#include "Lzss.h"
#include "PictureArchive.h"
#include "SampleArtwork.h"
#include "SampleRandom.h"
#include "VbfFile.h"
#include "VbfFormat.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace Theme {

namespace {

// Independent random streams, so that e.g. the pixels of picture 7 do not depend on how many pictures come after it.
enum Stream : uint32_t { kPlan = 1, kPicture = 2, kPalette = 3, kRecord = 5, kSection = 6 };

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;

struct PicturePlan {
    ArtworkRecipe recipe;
    std::string name;
    int group = -1;  // palette group of a 16-bit picture, counted from 0 in picture order; else -1
};

// How many pictures of each kind were named so far, for unique member names.
struct NameCounters {
    int counts[5] = {};

    std::string next(ArtworkKind kind)
    {
        static const char *const patterns[] = {"backgrounds/bg_%03d.eif", "gauges/gauge_%02d.eif",
                                               "panels/panel_%03d.eif", "needles/needle_%02d.eif", "icon_%04d.eif"};
        char name[64];
        std::snprintf(name, sizeof name, patterns[int(kind)], ++counts[int(kind)]);
        return name;
    }
};

ArtworkKind randomKind(SampleRandom &random)
{
    const double r = random.unit();
    return r < 0.03   ? ArtworkKind::Background
           : r < 0.10 ? ArtworkKind::Gauge
           : r < 0.30 ? ArtworkKind::Panel
           : r < 0.45 ? ArtworkKind::Needle
                      : ArtworkKind::Icon;
}

void randomSize(ArtworkKind kind, SampleRandom &random, ArtworkRecipe &recipe)
{
    int w = 0, h = 0;
    switch (kind) {
    case ArtworkKind::Background: {
        const uint32_t form = random.below(10);
        w = form < 2 ? kScreenWidth / 2 : kScreenWidth;
        h = form >= 8 ? kScreenHeight / 2 : kScreenHeight;
        break;
    }
    case ArtworkKind::Gauge: w = h = random.range(120, 400); break;
    case ArtworkKind::Panel:
        w = random.range(64, 300);
        h = random.range(24, 120);
        break;
    case ArtworkKind::Needle:
        w = random.range(8, 40);
        h = random.range(60, 240);
        break;
    case ArtworkKind::Icon:
        w = random.range(8, 64);
        h = random.below(2) ? w : random.range(8, 64);
        break;
    }
    recipe.width = static_cast<uint16_t>(w);
    recipe.height = static_cast<uint16_t>(h);
}

// A palette block for a group whose pictures use the entries `used`, with the other entries zero, whose checksum
// no other group's block has (and is not 0, which means "no group"): the checksum is what tells groups apart.
SamplePalette uniqueGroupPalette(uint32_t seed, uint32_t &attempt, const PaletteUse &used, std::set<uint16_t> &taken)
{
    for (;;) {
        const SamplePalette palette = zeroUnusedEntries(makeSamplePalette(sampleSeed(seed, kPalette, attempt++)), used);
        const uint16_t crc = crc16Ccitt(palette.data(), palette.size());
        if (crc != 0 && taken.insert(crc).second) {
            return palette;
        }
    }
}

// The type of the next draw: a random choice weighted by how far each type lags behind its share of the pictures
// (a third 8-bit, half 16-bit, the rest 32-bit), so even small samples have the intended mix.
uint8_t nextType(SampleRandom &random, const int (&placed)[3], size_t total)
{
    static const uint8_t types[3] = {4, 7, 14};
    static const double shares[3] = {1.0 / 3, 1.0 / 2, 1.0 / 6};
    double lag[3];
    double sum = 0;
    for (int t = 0; t < 3; ++t) {
        lag[t] = std::max(0.0, shares[t] * double(total + 1) - placed[t]);
        sum += lag[t];
    }
    double r = random.unit() * sum;
    for (int t = 0; t < 3; ++t) {
        if (r < lag[t]) {
            return types[t];
        }
        r -= lag[t];
    }
    return 4;
}

// Types, sizes, names and palettes of all pictures. 16-bit pictures come in palette groups of 1 to 12 (runs of
// consecutive pictures); their palette blocks are chosen after rendering (assignGroupPalettes).
std::vector<PicturePlan> planPictures(const SampleOptions &options)
{
    SampleRandom random(sampleSeed(options.seed, kPlan, 0));
    std::vector<PicturePlan> plans;
    NameCounters names;
    int groups = 0;
    int placed[3] = {};
    const auto count = static_cast<size_t>(options.pictures);
    while (plans.size() < count) {
        PicturePlan plan;
        plan.recipe.type = nextType(random, placed, plans.size());
        plan.recipe.kind = randomKind(random);
        randomSize(plan.recipe.kind, random, plan.recipe);
        if (plan.recipe.type == 7) {
            plan.group = groups++;
            const size_t members = std::min<size_t>(count - plans.size(), size_t(random.range(1, 12)));
            placed[1] += int(members);
            for (size_t i = 0; i < members; ++i) {
                plan.name = names.next(plan.recipe.kind);
                plan.recipe.seed = sampleSeed(options.seed, kPicture, uint32_t(plans.size()));
                plans.push_back(plan);
            }
            continue;
        }
        ++placed[plan.recipe.type == 4 ? 0 : 2];
        plan.recipe.seed = sampleSeed(options.seed, kPicture, uint32_t(plans.size()));
        plan.recipe.palette = makeSamplePalette(plan.recipe.seed);
        plan.name = names.next(plan.recipe.kind);
        plans.push_back(plan);
    }
    return plans;
}

// A fixed modification time for the archives, taken as local time so the stored DOS fields do not depend on the
// machine's time zone.
std::time_t archiveTime()
{
    std::tm fields{};
    fields.tm_year = 2021 - 1900;
    fields.tm_mon = 11;
    fields.tm_mday = 3;
    fields.tm_hour = 12;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

// Runs `work(i)` for i = 0 .. count-1 on all cores; rethrows the first exception in index order.
template <typename Work>
void forEachInParallel(size_t count, const Work &work)
{
    std::vector<std::exception_ptr> errors(count);
    const int n = static_cast<int>(count);
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < n; ++i) {
        try {
            work(size_t(i));
        } catch (...) {
            errors[size_t(i)] = std::current_exception();
        }
    }
    for (const std::exception_ptr &error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

// Gives every palette group one block that keeps only the entries some member uses; the result is indexed by
// group. Groups are handled in order, so the palette attempts and hence the bytes depend on the seed alone.
std::vector<SamplePalette> groupPalettes(uint32_t seed, const std::vector<PicturePlan> &plans,
                                         const std::vector<std::vector<uint8_t>> &pixels)
{
    std::vector<PaletteUse> used;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (plans[i].group >= 0) {
            used.resize(std::max(used.size(), size_t(plans[i].group) + 1));
            used[size_t(plans[i].group)] |= usedPaletteEntries(pixels[i]);
        }
    }
    std::set<uint16_t> taken;
    uint32_t attempt = 0;
    std::vector<SamplePalette> palettes;
    for (const PaletteUse &groupUse : used) {
        palettes.push_back(uniqueGroupPalette(seed, attempt, groupUse, taken));
    }
    return palettes;
}

void compressInto(ImageSection::Item &item, const PicturePlan &plan, const std::vector<uint8_t> &eif, std::time_t mtime)
{
    item = {ImageSection::ZIP, plan.recipe.width, plan.recipe.height, plan.recipe.type, {}};
    if (compressVector(eif, plan.name.c_str(), item.data, {}, mtime) != 0) {
        throw std::runtime_error("Can't compress resource " + plan.name);
    }
}

// Pictures outside palette groups are encoded and zipped as soon as they are drawn; the pixels of group members
// wait until their group's block is known, because that depends on the pixels of all members.
std::vector<ImageSection::Item> makePictureItems(uint32_t seed, const std::vector<PicturePlan> &plans)
{
    std::vector<ImageSection::Item> items(plans.size());
    std::vector<std::vector<uint8_t>> waiting(plans.size());
    const std::time_t mtime = archiveTime();
    forEachInParallel(plans.size(), [&](size_t i) {
        std::vector<uint8_t> pixels = drawSampleArtwork(plans[i].recipe);
        if (plans[i].group >= 0) {
            waiting[i] = std::move(pixels);
        } else {
            compressInto(items[i], plans[i], encodeSampleArtwork(plans[i].recipe, pixels), mtime);
        }
    });
    const std::vector<SamplePalette> palettes = groupPalettes(seed, plans, waiting);
    forEachInParallel(plans.size(), [&](size_t i) {
        if (plans[i].group >= 0) {
            ArtworkRecipe recipe = plans[i].recipe;
            recipe.palette = palettes[size_t(plans[i].group)];
            compressInto(items[i], plans[i], encodeSampleArtwork(recipe, waiting[i]), mtime);
            std::vector<uint8_t>().swap(waiting[i]);
        }
    });
    return items;
}

std::vector<uint8_t> randomBytes(SampleRandom &random, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t &b : bytes) {
        b = random.byte();
    }
    return bytes;
}

std::vector<ImageSection::Item> readFontItems(const SampleOptions &options)
{
    std::vector<ImageSection::Item> items;
    for (int i = 0; i < options.fonts; ++i) {
        const std::vector<std::string> &files = sampleFontFiles();
        const std::filesystem::path path = options.fontFolder / files[size_t(i) % files.size()];
        std::vector<uint8_t> bytes;
        if (readImportFile(path, kMaxFontBytes, bytes) != ImportFileStatus::Read) {
            throw std::runtime_error("Sample theme: can't read the font " + path.string() +
                                     " (Debian package fonts-dejavu-core)");
        }
        items.push_back({ImageSection::TTF, 0, 0, 0, std::move(bytes)});
    }
    return items;
}

// About two screen objects per picture, each placed on the screen with the size and type of some picture.
std::vector<ImageSection::HeaderRecord> makeRecords(uint32_t seed, const std::vector<PicturePlan> &plans)
{
    SampleRandom random(sampleSeed(seed, kRecord, 0));
    // A stream of its own, so that the visible fields stay what they were before the hidden byte was drawn.
    SampleRandom hidden(sampleSeed(seed, kRecord, 1));
    std::vector<ImageSection::HeaderRecord> records(plans.empty() ? 4 : plans.size() * 2);
    for (ImageSection::HeaderRecord &record : records) {
        ArtworkRecipe recipe;
        if (plans.empty()) {
            randomSize(ArtworkKind::Panel, random, recipe);
        } else {
            recipe = plans[random.below(uint32_t(plans.size()))].recipe;
        }
        record.width = recipe.width;
        record.height = recipe.height;
        record.x = random.below(uint32_t(std::max(1, kScreenWidth - recipe.width + 1)));
        record.y = random.below(uint32_t(std::max(1, kScreenHeight - recipe.height + 1)));
        record.type = recipe.type;
        record.zIndex = static_cast<uint8_t>(random.below(16));
        record.intensity = static_cast<uint8_t>(128 + random.below(128));
        record.r = random.byte();
        record.g = random.byte();
        record.b = random.byte();
        record.palette = static_cast<uint8_t>(random.below(8));
        // Real themes carry a few non-zero hidden bytes; whatever edits the table must keep them.
        record.reserved = hidden.below(8) == 0 ? static_cast<uint8_t>(1 + hidden.below(255)) : 0;
    }
    return records;
}

void checkOptions(const SampleOptions &options)
{
    if (options.pictures < 0 || options.pictures > kMaxSamplePictures) {
        throw std::invalid_argument("Sample theme: picture count must be 0 to " + std::to_string(kMaxSamplePictures));
    }
    if (options.fonts < 0 || options.fonts > 100) {
        throw std::invalid_argument("Sample theme: font count must be 0 to 100");
    }
}

void addSection(VbfFile &vbf, uint32_t address, std::vector<uint8_t> &&data, const SampleOptions &options)
{
    auto section = std::make_unique<VbfBinarySection>();
    section->address = address;
    vbf.sections.push_back(std::move(section));
    // The empty section's frame; ReplaceSectionRaw adds the data.
    vbf.contentLength += static_cast<uint32_t>(VbfFormat::kFrameOverhead);
    const auto index = static_cast<uint8_t>(vbf.sections.size() - 1);
    if (!options.lzss) {
        vbf.ReplaceSectionRaw(index, std::move(data));
        return;
    }
    std::vector<uint8_t> stored = lzssCompress(data);
    const uint16_t crc16 = crc16Ccitt(options.lzssCrc == Crc16Basis::Decompressed ? data : stored);
    vbf.ReplaceSectionRaw(index, std::move(stored), crc16);
}

// What the header says beside the usual entries: the data format of compressed sections and a signed file's
// entries (the values stand for a signature; nothing checks them).
std::string optionalEntries(const SampleOptions &options)
{
    std::string entries;
    if (options.lzss)
        entries += "    data_format_identifier = 0x10;\n";
    if (options.signature)
        entries += "    sw_signature_dev = 0x5A17C0DE5A17C0DE5A17C0DE5A17C0DE;\n"
                   "    verification_block_start = 0x00080000;\n"
                   "    verification_block_length = 0x00000200;\n"
                   "    verification_block_root_hash = 0x3C1D2E8F77A04B6590C2D1E3F4A5B6C7;\n";
    return entries;
}

// The checksum and byte-count entries hold placeholders that VbfFile::SaveToVector replaces. The checksum
// placeholder occurs nowhere else in the header, so nothing but the entry is rewritten.
std::string vbfHeader(const SampleOptions &options)
{
    const uint32_t seed = options.seed;
    return "vbf_version = 2.6;\n"
           "\n"
           "header {\n"
           "    // Sample cluster theme, seed " +
           std::to_string(seed) +
           "\n"
           "    description = { \"Instrument cluster graphics\", \"Sample theme\" };\n"
           "    sw_part_number = \"SAMPLE-" +
           std::to_string(seed) +
           "\";\n"
           "    sw_part_type = DATA;\n"
           "    ecu_address = 0x720;\n"
           "    frame_format = CAN_STANDARD;\n"
           "    erase = { { 0x00080000, 0x00040000 }, { 0x02400000, 0x01000000 } };\n" +
           optionalEntries(options) +
           "    file_checksum = 0xFFFFFFFF;\n"
           "    // Bytes:    0\n"
           "}";
}

}  // namespace

const char *const kSampleFontFolder = "/usr/share/fonts/truetype/dejavu";

const std::vector<std::string> &sampleFontFiles()
{
    static const std::vector<std::string> files = {"DejaVuSans.ttf",     "DejaVuSerif-Bold.ttf",
                                                   "DejaVuSansMono.ttf", "DejaVuSans-Bold.ttf",
                                                   "DejaVuSerif.ttf",    "DejaVuSansMono-Bold.ttf"};
    return files;
}

std::vector<uint8_t> makeSampleImageSection(const SampleOptions &options)
{
    checkOptions(options);
    ImageSection section;
    section.ttfSections = readFontItems(options);  // before the long work: a missing font fails at once
    const std::vector<PicturePlan> plans = planPictures(options);
    section.unknownInt = 0x00010000;
    section.header = makeRecords(options.seed, plans);
    section.imageSections = makePictureItems(options.seed, plans);
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    return blob;
}

std::vector<uint8_t> makeSampleTheme(const SampleOptions &options)
{
    VbfFile vbf;
    vbf.asciiHeader = vbfHeader(options);
    SampleRandom random(sampleSeed(options.seed, kSection, 0));
    addSection(vbf, 0x00080000, randomBytes(random, 48 * 1024), options);
    addSection(vbf, ImageSection::ITEM_ADDRESS_BASE, makeSampleImageSection(options), options);
    addSection(vbf, 0x03F00000, randomBytes(random, 2 * 1024), options);
    std::vector<uint8_t> file;
    vbf.SaveToVector(file);
    return file;
}

void writeSampleTheme(const std::filesystem::path &out, const SampleOptions &options)
{
    const std::vector<uint8_t> bytes = makeSampleTheme(options);
    std::string reason;
    if (writeFileAtomically(out, bytes.data(), bytes.size(), &reason) != AtomicWriteResult::Written) {
        throw std::runtime_error("Can't write sample theme '" + out.string() + "': " + reason);
    }
}

}  // namespace Theme
