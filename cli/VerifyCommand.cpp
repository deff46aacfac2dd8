// verify FILE.vbf: exit 0 only when the file opens, every section's CRC-16 matches, section 1 parses, every picture
// decodes and every image item's descriptor agrees with its picture; otherwise one line per problem and exit 1.

#include <stdexcept>

#include "Command.h"
#include "Crc16.h"
#include "DescriptorCheck.h"
#include "Format.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

void checkSections(const VbfFile &vbf, std::vector<std::string> &problems)
{
    for (size_t i = 0; i < vbf.sections.size(); ++i) {
        const auto &section = *vbf.sections[i];
        const uint16_t actual = crc16Ccitt(section.data);
        if (actual != section.crc16)
            problems.push_back("Section " + std::to_string(i) + " at " + hexLower(section.address) +
                               ": CRC-16 mismatch (stored " + hex16(section.crc16) + ", data " + hex16(actual) + ")");
    }
}

// Every picture from `first` on, one at a time, so that each broken picture gets its own line.
void checkPicturesFrom(const std::vector<uint8_t> &blob, int first, std::vector<std::string> &problems)
{
    ImageSection section;
    section.Parse(blob);
    for (int i = first; i < section.GetItemsCount(ImageSection::ZIP); ++i) {
        Theme::PictureRecord record;
        try {
            Theme::decodePicture(section.imageSections[static_cast<size_t>(i)].data, i, record);
        } catch (const Theme::PictureError &e) {
            problems.push_back(pictureMessage(e.index, e.name, e.what()));
        }
    }
}

// Descriptors that disagree with their pictures; the section is parsed apart and dropped before the unpack, so the
// check adds nothing to the unpack's peak memory.
std::vector<std::string> descriptorProblems(const std::vector<uint8_t> &blob)
{
    ImageSection section;
    section.Parse(blob);
    std::vector<std::string> problems;
    for (const Theme::DescriptorMismatch &mismatch : Theme::findDescriptorMismatches(section))
        problems.push_back(mismatch.message());
    return problems;
}

void checkImageSection(const VbfFile &vbf, std::vector<std::string> &problems)
{
    std::vector<uint8_t> blob;
    try {
        blob = Theme::imageSectionBytes(vbf);
    } catch (const std::runtime_error &e) {
        problems.push_back(e.what());
        return;
    }
    try {
        const std::vector<std::string> descriptors = descriptorProblems(blob);
        // The parallel unpack decides the common case quickly; only a broken picture needs the slow walk.
        Theme::PictureMap pictures;
        try {
            Theme::unpackImageSection(blob, pictures, {});
        } catch (const Theme::PictureError &e) {
            pictures.clear();
            checkPicturesFrom(blob, e.index, problems);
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
    std::vector<std::string> warnings;  // not problems: info shows them
    try {
        openVbf(vbf, file, warnings);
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
