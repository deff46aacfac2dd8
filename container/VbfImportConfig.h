#pragma once
// The JSON configuration of a VBF export folder, as read back by VbfFile::Import.

#include <string>
#include <vector>

struct VbfImportConfig {
    struct Section {
        std::string file;     // relative to the configuration's folder
        std::string address;  // hexadecimal text, converted by parseSectionAddress
    };
    std::string header;  // relative to the configuration's folder
    std::vector<Section> sections;
};

// Parses and checks the configuration text: a JSON object with a string "header" and an optional array
// "sections" of objects with string "file" and "address"; other members are ignored. The file names are taken
// as written; VbfFile::Import resolves them inside the configuration's folder.
// Throws std::invalid_argument with what is wrong.
VbfImportConfig parseImportConfig(const std::string &text);

// Converts an address text: leading white space skipped, optional "0x"/"0X", hexadecimal digits up to the
// first other character; no digits give 0, a value beyond 32 bits gives 0xFFFFFFFF. Never fails.
uint32_t parseSectionAddress(const std::string &text);
