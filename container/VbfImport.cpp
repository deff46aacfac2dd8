// VbfFile: import from an export folder.
#include "VbfFile.h"

#include <limits>
#include <stdexcept>

#include "ConfigPath.h"
#include "Crc16.h"
#include "ImportFile.h"
#include "VbfFormat.h"
#include "VbfImportConfig.h"

namespace {

const std::string kErrorPrefix = "Import VBF file error. ";
constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();
// A frame's length field has 32 bits.
constexpr uint64_t kMaxSectionSize = std::numeric_limits<uint32_t>::max();

// A file the configuration names: `path` to open, resolved inside the configuration's folder, and `shown`, the
// folder, "/" and the name as written, for the messages.
struct NamedFile {
    std::filesystem::path path;
    std::string shown;
};

NamedFile namedFile(const std::filesystem::path &folder, const std::string &name, const std::string &where)
{
    try {
        return {resolveConfigPath(folder, name), folder.string() + "/" + name};
    } catch (const std::invalid_argument &error) {
        throw std::runtime_error(kErrorPrefix + where + error.what());
    }
}

// Reads a file by the import rule; `shown` names it in the messages, `cannotOpen` and `cannotRead` are the
// messages for those cases (a file too large for the limit cannot be read).
std::vector<uint8_t> readFile(const std::filesystem::path &path, uint64_t sizeLimit, const std::string &shown,
                              const std::string &cannotOpen, const std::string &cannotRead)
{
    std::vector<uint8_t> bytes;
    switch (readImportFile(path, sizeLimit, bytes)) {
    case ImportFileStatus::Read: return bytes;
    case ImportFileStatus::CannotOpen: throw std::runtime_error(kErrorPrefix + cannotOpen);
    case ImportFileStatus::NotRegular: throw std::runtime_error(kErrorPrefix + shown + " is not a regular file");
    case ImportFileStatus::TooLarge:
    case ImportFileStatus::CannotRead: break;
    }
    throw std::runtime_error(kErrorPrefix + cannotRead);
}

VbfImportConfig readConfig(const std::filesystem::path &configFile)
{
    const std::string cannotOpen = "Can't open config file '" + configFile.string() + "'";
    const std::vector<uint8_t> bytes = readFile(configFile, kNoLimit, configFile.string(), cannotOpen, cannotOpen);
    try {
        return parseImportConfig(std::string(bytes.begin(), bytes.end()));
    } catch (const std::invalid_argument &error) {
        throw std::runtime_error(kErrorPrefix + "Invalid config file '" + configFile.string() + "'. " + error.what());
    }
}

std::string readHeader(const NamedFile &header)
{
    const std::string cannotOpen = "Can't open header file '" + header.shown + "'";
    const std::vector<uint8_t> bytes = readFile(header.path, kNoLimit, header.shown, cannotOpen, cannotOpen);
    return std::string(bytes.begin(), bytes.end());
}

std::string cannotReadSection(const NamedFile &named) { return "Can't read VBF section file '" + named.shown + "'"; }

std::unique_ptr<VbfBinarySection> readSection(const NamedFile &named, uint32_t address)
{
    auto section = std::make_unique<VbfBinarySection>();
    section->data = readFile(named.path, kMaxSectionSize, named.shown,
                             "Can't open VBF section file '" + named.shown + "'", cannotReadSection(named));
    section->address = address;
    section->length = static_cast<uint32_t>(section->data.size());
    section->crc16 = crc16Ccitt(section->data);
    return section;
}

// The binary data of a VBF file has 32-bit lengths: every frame, its data included, must fit them together.
void checkTotalSize(uint64_t dataBytes, size_t sectionCount)
{
    const uint64_t total = dataBytes + uint64_t{VbfFormat::kFrameOverhead} * sectionCount;
    if (total > std::numeric_limits<uint32_t>::max())
        throw std::runtime_error(kErrorPrefix + "The sections take " + std::to_string(total) +
                                 " bytes, more than the 32-bit lengths of a VBF file allow");
}

// The section files' sizes on record, before anything is read: each must fit a frame's length field, and all
// frames together the 32-bit lengths.
void checkSectionSizes(const std::vector<NamedFile> &files)
{
    uint64_t dataBytes = 0;
    for (const NamedFile &named : files) {
        const uint64_t size = sizeOfRegularFile(named.path);
        if (size > kMaxSectionSize)
            throw std::runtime_error(kErrorPrefix + cannotReadSection(named));
        dataBytes += size;
    }
    checkTotalSize(dataBytes, files.size());
}

}  // namespace

int VbfFile::Import(const std::filesystem::path &configFile)
{
    const std::filesystem::path folder = std::filesystem::absolute(configFile).parent_path();
    const VbfImportConfig config = readConfig(configFile);

    // Every name and the size of the sections together are checked before any file is read.
    const NamedFile header = namedFile(folder, config.header, "\"header\": ");
    std::vector<NamedFile> sectionFiles;
    for (size_t i = 0; i < config.sections.size(); ++i)
        sectionFiles.push_back(namedFile(folder, config.sections[i].file, "Section " + std::to_string(i + 1) + ": "));
    checkSectionSizes(sectionFiles);

    // Built apart and moved in only when complete: a failed import leaves the object as it was.
    VbfFile imported;
    imported.asciiHeader = readHeader(header);
    uint64_t dataBytes = 0;
    for (size_t i = 0; i < config.sections.size(); ++i) {
        auto section = readSection(sectionFiles[i], parseSectionAddress(config.sections[i].address));
        dataBytes += section->length;
        checkTotalSize(dataBytes, i + 1);  // again, for files that grew since they were measured
        imported.contentLength += section->length + static_cast<uint32_t>(VbfFormat::kFrameOverhead);
        imported.sections.push_back(std::move(section));
    }
    imported.headerCrc32 = imported.calcCRC32();
    imported.fileName = VbfFormat::kImportedFileName;
    imported.loaded = true;
    imported.fileSize = fileSize;
    *this = std::move(imported);
    return 0;
}
