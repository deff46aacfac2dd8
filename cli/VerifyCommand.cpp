// verify FILE.vbf: exit 0 only when the file opens, every section's CRC-16 matches, section 1 parses, every picture
// decodes and every image item's descriptor agrees with its picture; otherwise one line per problem and exit 1.
// Every warning of the reader is printed as it comes, also before an "OK": the editor shows them for the same file.

#include <stdexcept>

#include "Command.h"
#include "Crc16.h"
#include "DescriptorCheck.h"
#include "Format.h"
#include "ImageSectionView.h"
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
    const std::vector<uint8_t> *blob = nullptr;
    try {
        blob = &Theme::imageSectionData(vbf);
    } catch (const std::runtime_error &e) {
        problems.push_back(e.what());
        return;
    }
    try {
        const ImageSectionView section(*blob);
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
