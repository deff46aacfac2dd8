// verify FILE.vbf: exit 0 only when the file opens, every section's data can be read and its CRC-16 matches (by the
// file's data format), section 1 parses, every picture decodes and every image item's descriptor agrees with its
// picture; otherwise one line per problem and exit 1. Every warning of the reader is printed, also before an "OK":
// the editor shows them for the same file.

#include <optional>
#include <stdexcept>

#include "Command.h"
#include "Crc16.h"
#include "DataFormat.h"
#include "DescriptorCheck.h"
#include "Format.h"
#include "ImageSectionView.h"
#include "SectionContent.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

// Every section's CRC-16 as the file's data format defines it; a section whose data cannot be read is a problem too.
void checkSections(const VbfFile &vbf, std::vector<std::string> &problems)
{
    const Theme::DataFormat format = Theme::DataFormat::ofHeader(vbf.asciiHeader);
    const std::vector<Theme::SectionFacts> sections = Theme::readSectionFacts(vbf, format);
    for (size_t i = 0; i < sections.size(); ++i) {
        const Theme::SectionFacts &facts = sections[i];
        const VbfBinarySection &section = *vbf.sections[i];
        const std::string name = "Section " + std::to_string(i) + " at " + hexLower(section.address);
        if (!facts.problem.empty()) {
            problems.push_back(name + ": " + facts.problem);
        } else if (facts.crc16Ok == false && !facts.compressed) {
            problems.push_back(name + ": CRC-16 mismatch (stored " + hex16(section.crc16) + ", data " +
                               hex16(*facts.contentCrc16) + ")");
        } else if (facts.crc16Ok == false) {
            problems.push_back(name + ": CRC-16 mismatch (stored " + hex16(section.crc16) + ", decompressed data " +
                               hex16(*facts.contentCrc16) + ", stored bytes " + hex16(crc16Ccitt(section.data)) + ")");
        }
    }
}

// Every picture from `first` on, one at a time, so that each broken picture gets its own line.
void checkPicturesFrom(const ImageSectionView &section, int first, std::vector<std::string> &problems)
{
    for (size_t i = static_cast<size_t>(first); i < section.images().size(); ++i) {
        try {
            Theme::decodePicture(section.images()[i].bytes, static_cast<int>(i));
        } catch (const Theme::PictureError &e) {
            problems.push_back(pictureMessage(e.index, e.name, e.what()));
        }
    }
}

std::vector<std::string> messagesOf(const std::vector<Theme::DescriptorMismatch> &mismatches)
{
    std::vector<std::string> messages;
    for (const Theme::DescriptorMismatch &mismatch : mismatches)
        messages.push_back(mismatch.message());
    return messages;
}

// The section is read in place and every picture decoded and dropped again, so verifying takes little more memory
// than the file itself.
void checkImageSection(const VbfFile &vbf, std::vector<std::string> &problems)
{
    std::optional<Theme::ImageSectionBytes> blob;
    try {
        blob.emplace(vbf);
    } catch (const std::runtime_error &e) {
        // A section that cannot be read was reported with the sections.
        if (vbf.sections.size() <= Theme::kImageSectionIndex)
            problems.push_back(e.what());
        return;
    }
    try {
        const ImageSectionView section(blob->data());
        std::vector<std::string> descriptors;
        // The parallel unpack decides the common case quickly; only a broken picture needs the slow walk.
        Theme::PictureMap pictures;
        try {
            Theme::unpackPictures(section, pictures);
            descriptors = messagesOf(Theme::findDescriptorMismatches(section, pictures));
        } catch (const Theme::PictureError &e) {
            descriptors = messagesOf(Theme::findDescriptorMismatches(section));
            checkPicturesFrom(section, e.index, problems);
        }
        problems.insert(problems.end(), descriptors.begin(), descriptors.end());
    } catch (const std::exception &e) {
        problems.push_back(std::string("Image section: ") + e.what());
    }
}

}  // namespace

int runVerify(const ParsedArgs &args, const Console &console)
{
    const std::string &file = args.positional[0];
    std::vector<std::string> problems;
    VbfFile vbf;
    try {
        openVbf(vbf, file, console);  // warnings are not problems: they do not change the exit status
        checkSections(vbf, problems);
        checkImageSection(vbf, problems);
    } catch (const std::exception &e) {
        problems.push_back(e.what());
    }
    for (const auto &problem : problems)
        console.message(problem);
    if (!problems.empty())
        return 1;
    console.out << file << ": OK\n";
    return 0;
}

}  // namespace clustertool
