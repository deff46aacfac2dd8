/*
 * Builds the label, adding the member name in parentheses unless it is empty.
 */
#include "PictureLabel.h"

namespace Theme {

std::string pictureLabel(int index, const std::string &name)
{
    const std::string label = "Picture " + std::to_string(index);
    return name.empty() ? label : label + " (" + name + ")";
}

}  // namespace Theme
