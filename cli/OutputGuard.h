#pragma once
// No command overwrites its own input: a command whose output is another kind of file than an input (a CSV from a
// VBF, a VBF from a configuration, a folder export from a VBF, a VBF from image files) checks its output against its
// inputs before it reads or writes anything more. Commands whose OUT may be FILE.vbf (replace, import-pictures,
// objects-import, section-import) leave FILE.vbf out of their list of inputs.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ImageSection.h"
#include "VbfFile.h"

namespace clustertool {

// An output that names an input; main reports it with exit status 2, like a usage error, without the usage line.
class OutputIsInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputIsInput "OUT is the input file <input, as given>" for the first of `inputs` that one of `outputs`
// names: the same file (device and inode) when both exist, the same path (absolute, symbolic links of existing parts
// resolved) when neither exists yet. Nothing else is looked at; `inputs` may be empty (sample reads no file).
void refuseOutputsOverInputs(const std::vector<std::filesystem::path> &outputs,
                             const std::vector<std::filesystem::path> &inputs);

// The configuration of a vbf-import, with the header and section files it names (folder of the configuration joined
// with each name). A configuration that is not a regular file of sane size or not a JSON object gives itself alone:
// the import refuses it with its own message.
std::vector<std::filesystem::path> vbfConfigFiles(const std::filesystem::path &config);

// Likewise for a section-import: the configuration, its header CSV and every image and font file it names.
std::vector<std::filesystem::path> sectionConfigFiles(const std::filesystem::path &config);

// Every file that VbfFile::Export writes into `folder` for `vbf`: its header text, one data file per section and its
// configuration.
std::vector<std::filesystem::path> vbfExportFiles(const VbfFile &vbf, const std::filesystem::path &folder);

// Every file that ImageSection::Export writes into `folder` under `baseName`: zip/<i>.zip, ttf/<i>.ttf, the header
// CSV and the configuration.
std::vector<std::filesystem::path> sectionExportFiles(const ImageSection &section, const std::filesystem::path &folder,
                                                      const std::string &baseName);

}  // namespace clustertool
