/*
 * Turns a command-line word into a picture record, by map key if it is shaped like an index,
 * otherwise by comparing record names in map order.
 */
#include "PictureSelector.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace clustertool {

namespace {

bool isIndexSelector(const std::string &selector)
{
    // With at most ten digits after the '#', std::stoll cannot overflow; "#" or "#12a" counts as a
    // name.
    return selector.size() > 1 && selector.size() <= 11 && selector[0] == '#' &&
           std::all_of(selector.begin() + 1, selector.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Theme::PictureRecord &selectPicture(Theme::PictureMap &pictures, const std::string &selector)
{
    if (isIndexSelector(selector)) {
        const long long index = std::stoll(selector.substr(1));
        // Checked before narrowing: a 32-bit int would turn #4294967296 into 0.
        auto it = index <= std::numeric_limits<int>::max() ? pictures.find(static_cast<int>(index)) : pictures.end();
        if (it == pictures.end())
            throw std::runtime_error("No picture " + selector);
        return it->second;
    }
    for (auto &[index, record] : pictures)
        if (record.name == selector)
            return record;
    throw std::runtime_error("No picture named '" + selector + "'");
}

}  // namespace clustertool
