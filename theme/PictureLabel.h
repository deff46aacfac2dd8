#pragma once
// How a message names one picture, the same in the editor and the command-line tool.

#include <string>

namespace Theme {

// "Picture 75 (gauges/gauge_05.eif)", or "Picture 75" when the member name is not known (empty: an archive that could
// not be read that far).
std::string pictureLabel(int index, const std::string &name);

}  // namespace Theme
