#pragma once
// How a command line names one picture: by its member name, or by "#" and its index.

#include <string>

#include "PictureMap.h"

namespace clustertool {

// The record that `selector` names in `pictures`: "#<index>" selects by index, anything else is a member name
// compared byte for byte (the first picture of that name). Throws std::runtime_error "No picture #<index>" or
// "No picture named '<name>'".
Theme::PictureRecord &selectPicture(Theme::PictureMap &pictures, const std::string &selector);

}  // namespace clustertool
