// VbfFile: import from an export folder.
#include "VbfFile.h"

#include <limits>
#include <stdexcept>

#include "ConfigPath.h"
#include "Crc16.h"
#include "ReadOnlyFile.h"
#include "VbfFormat.h"
#include "VbfImportConfig.h"

namespace {

const std::string kErrorPrefix = "Import VBF file error. ";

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

VbfImportConfig readConfig(const std::filesystem::path &configFile)
{
    ReadOnlyFile file(configFile);
    if (!file.isOpen())
        throw std::runtime_error(kErrorPrefix + "Can't open config file '" + configFile.string() + "'");
    std::vector<uint8_t> bytes;
    if (file.readAll(bytes) < bytes.size())
        throw std::runtime_error(kErrorPrefix + "Can't open config file '" + configFile.string() + "'");
    try {
        return parseImportConfig(std::string(bytes.begin(), bytes.end()));
    } catch (const std::invalid_argument &error) {
        throw std::runtime_error(kErrorPrefix + "Invalid config file '" + configFile.string() + "'. " + error.what());
    }
}

std::string readHeader(const NamedFile &header)
{
    ReadOnlyFile file(header.path);
    std::vector<uint8_t> bytes;
    if (!file.isOpen() || file.readAll(bytes) < bytes.size())
        throw std::runtime_error(kErrorPrefix + "Can't open header file '" + header.shown + "'");
    return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<VbfBinarySection> readSection(const NamedFile &named, uint32_t address)
{
    ReadOnlyFile file(named.path);
    if (!file.isOpen())
        throw std::runtime_error(kErrorPrefix + "Can't open VBF section file '" + named.shown + "'");
    auto section = std::make_unique<VbfBinarySection>();
    // A frame's length field has 32 bits.
    if (file.size() > std::numeric_limits<uint32_t>::max() || file.readAll(section->data) < file.size())
        throw std::runtime_error(kErrorPrefix + "Can't read VBF section file '" + named.shown + "'");
    section->address = address;
    section->length = static_cast<uint32_t>(section->data.size());
    section->crc16 = crc16Ccitt(section->data);
    return section;
}

}  // namespace

int VbfFile::Import(const std::filesystem::path &configFile)
{
    const std::filesystem::path folder = std::filesystem::absolute(configFile).parent_path();
    const VbfImportConfig config = readConfig(configFile);

    // Every name is checked before any file is read.
    const NamedFile header = namedFile(folder, config.header, "\"header\": ");
    std::vector<NamedFile> sectionFiles;
    for (size_t i = 0; i < config.sections.size(); ++i)
        sectionFiles.push_back(namedFile(folder, config.sections[i].file, "Section " + std::to_string(i + 1) + ": "));

    // Built apart and moved in only when complete: a failed import leaves the object as it was.
    VbfFile imported;
    imported.asciiHeader = readHeader(header);
    for (size_t i = 0; i < config.sections.size(); ++i) {
        auto section = readSection(sectionFiles[i], parseSectionAddress(config.sections[i].address));
        imported.contentLength += section->length + static_cast<uint32_t>(VbfFormat::kFrameOverhead);
        imported.sections.push_back(std::move(section));
    }
    imported.headerCrc32 = imported.calcCRC32();
    imported.fileName = VbfFormat::kImportedFileName;
    imported.loaded = true;
    imported.fileSize = fileSize;
    imported.m_warningSink = std::move(m_warningSink);
    *this = std::move(imported);
    return 0;
}
