#pragma once
// Where a command writes: data to `out`, messages to `err` as "clustertool: <message>". `showProgress` is set
// when `err` is a terminal, so pipes and logs never see a progress bar's control characters.

#include <ostream>
#include <string>

namespace clustertool {

struct Console {
    std::ostream &out;
    std::ostream &err;
    bool showProgress = false;

    // Writes "clustertool: <message>" and a line end to `err`, control characters of the message as "\xNN".
    void message(const std::string &text) const;
};

}  // namespace clustertool
