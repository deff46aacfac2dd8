#include "OutputGuard.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <rapidjson/document.h>

#include "FolderFormat.h"
#include "Format.h"

namespace clustertool {

namespace fs = std::filesystem;

namespace {

// A configuration larger than this is no export's; it is left to the import to refuse.
constexpr std::uintmax_t kMaxConfigSize = 64u << 20;

fs::path comparablePath(const fs::path &path)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::absolute(path).lexically_normal() : resolved;
}

bool sameFile(const fs::path &a, const fs::path &b)
{
    std::error_code error;
    const bool aExists = fs::exists(a, error);
    const bool bExists = fs::exists(b, error);
    if (aExists && bExists)
        return fs::equivalent(a, b, error);
    return !aExists && !bExists && comparablePath(a) == comparablePath(b);
}

// The file names a folder configuration gives: "header" and the "file" of every entry of the lists `listKeys`,
// joined with the configuration's folder; nothing when the configuration cannot be read as a JSON object. Only a
// regular file is read, so a pipe or a device in its place never blocks the check.
std::vector<fs::path> namedFiles(const fs::path &config, const char *headerKey,
                                 const std::vector<const char *> &listKeys)
{
    std::error_code error;
    if (!fs::is_regular_file(config, error) || fs::file_size(config, error) > kMaxConfigSize || error)
        return {};
    std::ifstream in(config, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return {};
    const fs::path folder = config.parent_path();
    std::vector<fs::path> files;
    const auto header = document.FindMember(headerKey);
    if (header != document.MemberEnd() && header->value.IsString())
        files.push_back(folder / header->value.GetString());
    for (const char *key : listKeys) {
        const auto list = document.FindMember(key);
        if (list == document.MemberEnd() || !list->value.IsArray())
            continue;
        for (const auto &entry : list->value.GetArray()) {
            if (!entry.IsObject())
                continue;
            const auto file = entry.FindMember(FolderFormat::kKeyFile);
            if (file != entry.MemberEnd() && file->value.IsString())
                files.push_back(folder / file->value.GetString());
        }
    }
    return files;
}

std::vector<fs::path> withConfig(const fs::path &config, std::vector<fs::path> files)
{
    files.insert(files.begin(), config);
    return files;
}

// Lower-case hexadecimal digits without "0x", as the export writes them into names.
std::string lowerHex(uint32_t value) { return hexLower(value).substr(2); }

}  // namespace

void refuseOutputsOverInputs(const std::vector<fs::path> &outputs, const std::vector<fs::path> &inputs)
{
    for (const fs::path &input : inputs)
        for (const fs::path &output : outputs)
            if (sameFile(output, input))
                throw OutputIsInput("OUT is the input file " + input.string());
}

std::vector<fs::path> vbfConfigFiles(const fs::path &config)
{
    // The keys of VbfFile::Export's configuration.
    return withConfig(config, namedFiles(config, "header", {"sections"}));
}

std::vector<fs::path> sectionConfigFiles(const fs::path &config)
{
    return withConfig(
        config, namedFiles(config, FolderFormat::kKeyHeader, {FolderFormat::kKeyImages, FolderFormat::kKeyFonts}));
}

std::vector<fs::path> vbfExportFiles(const VbfFile &vbf, const fs::path &folder)
{
    // The names VbfFile::Export gives.
    std::vector<fs::path> files{folder / (vbf.fileName + "_ascii_head.txt"), folder / (vbf.fileName + "_config.json")};
    for (size_t i = 0; i < vbf.sections.size(); ++i)
        files.push_back(folder /
                        (vbf.fileName + "_section_" + std::to_string(i + 1) + "_" + lowerHex(vbf.sections[i]->address) +
                         "_" + lowerHex(vbf.sections[i]->length) + ".bin"));
    return files;
}

std::vector<fs::path> sectionExportFiles(const ImageSection &section, const fs::path &folder,
                                         const std::string &baseName)
{
    // The names ImageSection::Export gives.
    std::vector<fs::path> files{folder / (baseName + FolderFormat::kHeaderSuffix),
                                folder / (baseName + FolderFormat::kConfigSuffix)};
    for (size_t i = 0; i < section.imageSections.size(); ++i)
        files.push_back(folder / FolderFormat::kImageFolder / (std::to_string(i) + "." + FolderFormat::kImageFolder));
    for (size_t i = 0; i < section.ttfSections.size(); ++i)
        files.push_back(folder / FolderFormat::kFontFolder / (std::to_string(i) + "." + FolderFormat::kFontFolder));
    return files;
}

}  // namespace clustertool
