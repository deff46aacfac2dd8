#include "ThemePack.h"

#include "EifConverter.h"
#include "PictureArchive.h"
#include "VbfFile.h"
#include "VbfImageSection.h"

#include <set>
#include <stdexcept>

namespace Theme {

namespace {

const EIF::EifImageBase &decodedPicture(const PictureRecord &record)
{
    if (!record.eif) {
        throw std::runtime_error("Picture " + std::to_string(record.index) + " is not decoded");
    }
    return *record.eif;
}

// Writes every member of the palette group `paletteCrc` with one common palette, in ascending key order, and
// remembers their keys in `written`.
void writePaletteGroup(ImageSection &section, const PictureMap &pictures, uint16_t paletteCrc, std::set<int> &written,
                       const ProgressFn &progress, const LogSink &log, std::optional<std::time_t> archiveTime)
{
    std::vector<const PictureRecord *> members;
    std::vector<EIF::EifImage16bit> copies;
    for (const auto &entry : pictures) {
        const PictureRecord &record = entry.second;
        if (record.paletteCrc != paletteCrc) {
            continue;
        }
        const auto *picture = dynamic_cast<const EIF::EifImage16bit *>(&decodedPicture(record));
        if (!picture) {
            throw std::runtime_error("Picture " + std::to_string(record.index) +
                                     " of a palette group is not a 16-bit picture");
        }
        members.push_back(&record);
        copies.push_back(*picture);
    }
    EIF::EifConverter::mapMultiPalette(copies);
    const int count = static_cast<int>(members.size());
    for (int i = 0; i < count; ++i) {
        if (progress) {
            progress(i, count);
        }
        const PictureRecord &member = *members[static_cast<size_t>(i)];
        CompressAndReplaceEIF(section, member.index, copies[static_cast<size_t>(i)].getEifData(), member.name, log,
                              archiveTime);
        written.insert(member.index);
    }
}

}  // namespace

void packVBF(VbfFile &vbf, PictureMap &pictures, const std::vector<ImageSection::HeaderRecord> &header,
             const std::filesystem::path &target, const ProgressFn &progress, const LogSink &log,
             std::optional<std::time_t> archiveTime)
{
    ImageSection section = readImageSection(vbf);
    section.header = header;

    // Keys written back; their flags are cleared only once the file is on disk, so a failed save loses nothing.
    std::set<int> written;
    for (const auto &entry : pictures) {
        const PictureRecord &record = entry.second;
        if (!record.replaced || written.count(record.index) != 0) {
            continue;
        }
        if (record.paletteCrc != 0) {
            writePaletteGroup(section, pictures, record.paletteCrc, written, progress, log, archiveTime);
        } else {
            CompressAndReplaceEIF(section, record.index, decodedPicture(record).getEifData(), record.name, log,
                                  archiveTime);
            written.insert(record.index);
        }
    }

    replaceImageSection(vbf, section);
    vbf.SaveToFile(target);

    for (auto &entry : pictures) {
        if (written.count(entry.second.index) != 0) {
            entry.second.replaced = false;
        }
    }
}

}  // namespace Theme
