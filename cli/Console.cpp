#include "Console.h"

namespace clustertool {

void Console::message(const std::string &text) const
{
    err << "clustertool: " << text << '\n';
    err.flush();
}

}  // namespace clustertool
