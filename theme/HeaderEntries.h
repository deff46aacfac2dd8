#pragma once
// The entries of a VBF file's ASCII header: every "name = value;" it holds, in the order written, inside the header
// block or before it. The container library reads only the checksum and byte-count entries; what the file says
// about itself (part number, network, erase ranges, data format, signature...) is read here.

#include <string>
#include <vector>

namespace Theme {

struct HeaderEntry {
    std::string name;
    // The text between "=" and ";", without the blanks and line ends around it; a value that is one quoted string
    // ("7176212 BA") loses its quotes, nothing else is changed (escapes stay as written).
    std::string value;
};

// Every entry of `header` in order, duplicates included. Comments ("//" to the line end, "/* */") hold no entries;
// a ";" ends a value only outside quotes, braces and comments, so that erase ranges and description lines with
// their own punctuation stay whole. Text that is no entry is passed over, and an entry that never ends is dropped.
// Linear in the header's length; never fails.
std::vector<HeaderEntry> readHeaderEntries(const std::string &header);

// The first entry called `name`, or null.
const HeaderEntry *findHeaderEntry(const std::vector<HeaderEntry> &entries, const std::string &name);
// The entry would point into a temporary gone at the end of the statement.
const HeaderEntry *findHeaderEntry(std::vector<HeaderEntry> &&entries, const std::string &name) = delete;

// `value` on one line, for a table: each line end, with the blanks around it, becomes one blank (erase ranges and
// description lines are often written over several lines).
std::string valueOnOneLine(const std::string &value);

}  // namespace Theme
