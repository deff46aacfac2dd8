#include "Console.h"

#include "Format.h"

namespace clustertool {

void Console::message(const std::string &text) const
{
    // Messages may quote member names from the file; each stays one line and sends no escape sequence.
    err << "clustertool: " << printable(text) << '\n';
    err.flush();
}

}  // namespace clustertool
