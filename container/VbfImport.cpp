// VbfFile: import from an export folder.
#include "VbfFile.h"

#include <limits>
#include <stdexcept>

#include "Crc16.h"
#include "ReadOnlyFile.h"
#include "VbfImportConfig.h"

namespace {

constexpr uint32_t kFrameOverhead = 10;

const std::string kErrorPrefix = "Import VBF file error. ";

// Names from the configuration are joined to its folder with "/", as written, so they may name subfolders.
std::string joined(const std::filesystem::path &folder, const std::string &name)
{
    return folder.string() + "/" + name;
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

std::string readHeader(const std::string &path)
{
    ReadOnlyFile file(path);
    std::vector<uint8_t> bytes;
    if (!file.isOpen() || file.readAll(bytes) < bytes.size())
        throw std::runtime_error(kErrorPrefix + "Can't open header file '" + path + "'");
    return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<VbfBinarySection> readSection(const std::string &path, uint32_t address)
{
    ReadOnlyFile file(path);
    if (!file.isOpen())
        throw std::runtime_error(kErrorPrefix + "Can't open VBF section file '" + path + "'");
    auto section = std::make_unique<VbfBinarySection>();
    // A frame's length field has 32 bits.
    if (file.size() > std::numeric_limits<uint32_t>::max() || file.readAll(section->data) < file.size())
        throw std::runtime_error(kErrorPrefix + "Can't read VBF section file '" + path + "'");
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
    std::string header = readHeader(joined(folder, config.header));

    sections.clear();
    contentLength = 0;
    for (const auto &entry : config.sections) {
        auto section = readSection(joined(folder, entry.file), parseSectionAddress(entry.address));
        contentLength += section->length + kFrameOverhead;
        sections.push_back(std::move(section));
    }

    // Taken once every section was read: a section error keeps the previous value.
    headerCrc32 = calcCRC32();
    fileName = "imported.vbf";
    asciiHeader = std::move(header);
    loaded = true;
    return 0;
}
