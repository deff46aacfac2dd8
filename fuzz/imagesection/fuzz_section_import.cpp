// Imports a folder built from the input: the parts between "\n--\n" separators become the
// configuration, the header CSV, zip/0.zip and ttf/0.ttf. An import that succeeds must serialise
// into a blob that parses.
#include "FuzzWorkDir.h"
#include "ImageSection.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <exception>
#include <string>

namespace {

const std::string kSeparator = "\n--\n";
const std::array<const char *, 4> kPartFiles = {"cfg.json", "h.csv", "zip/0.zip", "ttf/0.ttf"};

// Import reads whatever path the configuration names. Keep the fuzzer inside its scratch folder and
// away from folders and devices, which the file helper cannot size.
bool safePath(const std::filesystem::path &folder, const std::string &value)
{
    const std::filesystem::path path(value);
    if (path.is_absolute() || value.find("..") != std::string::npos)
        return false;
    std::error_code ignored;
    const auto status = std::filesystem::status(folder / path, ignored);
    return status.type() == std::filesystem::file_type::not_found ||
           status.type() == std::filesystem::file_type::regular;
}

bool safeStrings(const std::filesystem::path &folder, const rapidjson::Value &value)
{
    if (value.IsString())
        return safePath(folder, std::string(value.GetString(), value.GetStringLength()));
    if (value.IsArray()) {
        for (const auto &element : value.GetArray())
            if (!safeStrings(folder, element))
                return false;
    }
    if (value.IsObject()) {
        for (const auto &member : value.GetObject())
            if (!safeStrings(folder, member.value))
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzWorkDir scratch;
    static const bool subfolders = std::filesystem::create_directory(scratch.path() / "zip") &&
                                   std::filesystem::create_directory(scratch.path() / "ttf");
    (void)subfolders;

    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t begin = 0;
    for (const char *name : kPartFiles) {
        const size_t end = std::min(input.find(kSeparator, begin), input.size());
        scratch.write(name, data + begin, end - begin);
        begin = std::min(end + kSeparator.size(), input.size());
    }

    rapidjson::Document config;
    const size_t configEnd = std::min(input.find(kSeparator), input.size());
    config.Parse(input.data(), configEnd);
    if (!config.HasParseError() && !safeStrings(scratch.path(), config))
        return 0;

    ImageSection section;
    try {
        section.Import(scratch.path() / "cfg.json");
    } catch (const std::exception &) {
        return 0;
    }
    std::vector<uint8_t> blob;
    section.SaveToVector(blob);
    ImageSection parsed;
    parsed.Parse(blob);
    return 0;
}
