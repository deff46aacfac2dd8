#pragma once
// The data format of a VBF file's sections: the header entry data_format_identifier, whose high four bits give the
// compression method and low four bits the encryption method. 0x00 is plain data, 0x10 LZSS without encryption;
// this version reads no other.

#include "HeaderEntries.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Theme {

class DataFormat {
public:
    // Plain data, as a header without the entry has it.
    DataFormat() = default;
    // The format the entry's value `text` gives: a number of 0 to 255, decimal or with "0x". Other text is kept
    // as an unknown format.
    explicit DataFormat(const std::string &text);

    // The format `entries` name (their first data_format_identifier), plain when they name none.
    static DataFormat of(const std::vector<HeaderEntry> &entries);
    // The same from the header text.
    static DataFormat ofHeader(const std::string &header);

    bool plain() const { return m_value == 0; }
    bool lzss() const { return m_value == kLzss; }
    // Whether the high four bits name a compression method.
    bool compressed() const { return m_value && (*m_value >> 4) != 0; }
    // Whether this version can read the sections' data: plain or LZSS.
    bool readable() const { return plain() || lzss(); }

    // "0x10"; the entry's text as written when it is no number of 0 to 255.
    std::string name() const;
    // In words: "plain", "LZSS compression", or "compression 2, encryption 1" for a format this version cannot read.
    std::string description() const;

    static constexpr uint8_t kLzss = 0x10;

private:
    std::optional<uint8_t> m_value = 0;
    std::string m_text;
};

}  // namespace Theme
