#include "ThemePack.h"

#include "EifConverter.h"
#include "ImageSectionView.h"
#include "PictureArchive.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

#include <map>
#include <stdexcept>

namespace Theme {

namespace {

// The pictures written back: picture index -> palette checksum of the stream written.
using Written = std::map<int, uint16_t>;

// Writes every member of the palette group `paletteCrc` with one common palette, in ascending key order, and
// remembers what was written.
void writePaletteGroup(ImageSection &section, const PictureMap &pictures, uint16_t paletteCrc, Written &written,
                       const ProgressFn &progress, const LogSink &log, std::optional<std::time_t> archiveTime)
{
    std::vector<const PictureRecord *> members;
    std::vector<EIF::EifImage16bit> copies;
    std::vector<bool> replaced;
    for (const auto &entry : pictures) {
        const PictureRecord &record = entry.second;
        if (record.paletteCrc != paletteCrc) {
            continue;
        }
        const std::shared_ptr<const EIF::EifImageBase> picture = pictures.picture(record.index);
        const auto *indexed = dynamic_cast<const EIF::EifImage16bit *>(picture.get());
        if (!indexed) {
            throw std::runtime_error("Picture " + std::to_string(record.index) +
                                     " of a palette group is not a 16-bit picture");
        }
        members.push_back(&record);
        copies.push_back(*indexed);
        replaced.push_back(record.replaced);
    }
    // The pictures that were not replaced keep every pixel; the replaced ones get the room that leaves.
    EIF::EifConverter::mapMultiPalette(copies, replaced);
    const int count = static_cast<int>(members.size());
    for (int i = 0; i < count; ++i) {
        const PictureRecord &member = *members[static_cast<size_t>(i)];
        if (progress) {
            progress({i, count, member.name});
        }
        const std::vector<uint8_t> eif = copies[static_cast<size_t>(i)].getEifData();
        CompressAndReplaceEIF(section, member.index, eif, member.name, log, archiveTime);
        written[member.index] = paletteCrcOf(eif);
    }
}

// The image section `current` with `header` and every replaced picture (with its palette group) written back.
ImageSection packedSection(const ImageSectionBytes &current, const PictureMap &pictures,
                           const std::vector<ImageSection::HeaderRecord> &header, Written &written,
                           const ProgressFn &progress, const LogSink &log, std::optional<std::time_t> archiveTime)
{
    ImageSection section;
    section.Parse(current.data());
    section.header = header;
    for (const auto &entry : pictures) {
        const PictureRecord &record = entry.second;
        if (!record.replaced || written.count(record.index) != 0) {
            continue;
        }
        if (record.paletteCrc != 0) {
            writePaletteGroup(section, pictures, record.paletteCrc, written, progress, log, archiveTime);
        } else {
            const std::vector<uint8_t> eif = pictures.picture(record.index)->getEifData();
            CompressAndReplaceEIF(section, record.index, eif, record.name, log, archiveTime);
            written[record.index] = paletteCrcOf(eif);
        }
    }
    return section;
}

void writeReplacedFonts(ImageSection &section, const std::vector<FontRecord> &fonts)
{
    for (const FontRecord &record : fonts) {
        if (!record.replaced())
            continue;
        if (section.ReplaceItem(ImageSection::TTF, static_cast<uint32_t>(record.index), record.replacement->bytes, 0, 0,
                                0) != 0)
            throw std::runtime_error("Font " + std::to_string(record.index) +
                                     " is not a font item of the image section");
    }
}

// Section 1 of `vbf` with `header`, the replaced pictures of `pictures` and the replaced fonts of `fonts` written
// back, in the file's data format; `written` gets the pictures written.
ImageSectionUpdate packedUpdate(const VbfFile &vbf, const PictureMap &pictures, const std::vector<FontRecord> &fonts,
                                const std::vector<ImageSection::HeaderRecord> &header, Written &written,
                                const ProgressFn &progress, const LogSink &log, std::optional<std::time_t> archiveTime)
{
    const ImageSectionBytes current(vbf);
    std::vector<uint8_t> blob;
    {
        ImageSection section = packedSection(current, pictures, header, written, progress, log, archiveTime);
        writeReplacedFonts(section, fonts);
        section.SaveToVector(blob);
    }
    return updateImageSection(vbf, current, std::move(blob));
}

// Section 1 of a VBF file exchanged for a new one while the file is written: the section it replaced, whose bytes
// the records still refer to, is kept and put back unless the exchange is kept.
class SectionExchange {
public:
    SectionExchange(VbfFile &vbf, StoredSection &&stored)
        : m_vbf(vbf), m_contentLength(vbf.contentLength), m_header(vbf.asciiHeader), m_headerCrc32(vbf.headerCrc32),
          m_previous(std::move(checkedSlot(vbf)))
    {
        slot() = std::make_unique<VbfBinarySection>();
        slot()->address = m_previous->address;
        slot()->length = m_previous->length;
        m_vbf.ReplaceSectionRaw(kImageSectionIndex, std::move(stored.bytes), stored.crc16);
    }
    SectionExchange(const SectionExchange &) = delete;
    SectionExchange &operator=(const SectionExchange &) = delete;
    ~SectionExchange()
    {
        if (m_previous) {
            slot() = std::move(m_previous);
            m_vbf.contentLength = m_contentLength;
            m_vbf.asciiHeader = std::move(m_header);
            m_vbf.headerCrc32 = m_headerCrc32;
        }
    }

    // The new section stays; the previous one is dropped.
    void keep() { m_previous.reset(); }

private:
    // Section 1's place; the constructor checked that the file has one, but the place may be empty meanwhile.
    std::unique_ptr<VbfBinarySection> &slot() { return m_vbf.sections[kImageSectionIndex]; }
    static std::unique_ptr<VbfBinarySection> &checkedSlot(VbfFile &vbf)
    {
        if (vbf.sections.size() <= kImageSectionIndex)
            throw std::logic_error("SectionExchange: no image section");  // the pack has read it before
        return vbf.sections[kImageSectionIndex];
    }

    VbfFile &m_vbf;
    // What a failed save may have changed besides the section.
    uint32_t m_contentLength;
    std::string m_header;
    uint32_t m_headerCrc32;
    std::unique_ptr<VbfBinarySection> m_previous;
};

// After a successful save: the records refer to `blob`, the new section 1, and those written back hold what the file
// holds.
void recordSaved(const std::vector<uint8_t> &blob, PictureMap &pictures, const Written &written)
{
    const ImageSectionView section(blob);
    for (auto &entry : pictures) {
        PictureRecord &record = entry.second;
        if (static_cast<size_t>(record.index) < section.images().size()) {
            record.archive = section.images()[static_cast<size_t>(record.index)].bytes;
        }
        const auto found = written.find(record.index);
        if (found == written.end()) {
            continue;
        }
        record.replaced = false;
        record.replacement.reset();
        record.paletteCrc = found->second;
        pictures.cache().forget(record.index);
    }
}

}  // namespace

void packVBF(VbfFile &vbf, PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
             const std::filesystem::path &target, const ProgressFn &progress, const LogSink &log,
             std::optional<std::time_t> archiveTime)
{
    std::vector<FontRecord> noFonts;
    packVBF(vbf, pictures, noFonts, header, target, progress, log, archiveTime);
}

void packVBF(VbfFile &vbf, PictureMap &pictures, std::vector<FontRecord> &fonts,
             const std::vector<ImageSection::HeaderRecord> &header, const std::filesystem::path &target,
             const ProgressFn &progress, const LogSink &log, std::optional<std::time_t> archiveTime)
{
    Written written;
    ImageSectionUpdate update = packedUpdate(vbf, pictures, fonts, header, written, progress, log, archiveTime);

    SectionExchange exchange(vbf, std::move(update.stored));
    vbf.SaveToFile(target);
    exchange.keep();
    const std::vector<uint8_t> &content = update.content ? *update.content : vbf.sections[kImageSectionIndex]->data;
    recordSaved(content, pictures, written);
    recordFontsSaved(content, fonts);
    pictures.holdSectionBytes(std::move(update.content));
}

VbfFile packedCopy(const VbfFile &vbf, const PictureMap &pictures, const std::vector<FontRecord> &fonts,
                   const std::vector<ImageSection::HeaderRecord> &header, const ProgressFn &progress,
                   std::optional<std::time_t> archiveTime)
{
    Written written;
    ImageSectionUpdate update = packedUpdate(vbf, pictures, fonts, header, written, progress, LogSink{}, archiveTime);
    VbfFile copy;
    copy.fileName = vbf.fileName;
    copy.fileSize = vbf.fileSize;
    copy.headerCrc32 = vbf.headerCrc32;
    copy.contentLength = vbf.contentLength;
    copy.asciiHeader = vbf.asciiHeader;
    for (const auto &section : vbf.sections) {
        copy.sections.push_back(std::make_unique<VbfBinarySection>(*section));
    }
    copy.loaded = vbf.loaded;
    copy.ReplaceSectionRaw(kImageSectionIndex, std::move(update.stored.bytes), update.stored.crc16);
    return copy;
}

}  // namespace Theme
