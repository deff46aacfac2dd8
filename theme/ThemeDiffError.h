#pragma once
// The failure of a theme comparison, naming which of the two themes could not be read and, when it was a picture,
// which picture.

#include <stdexcept>
#include <string>
#include <utility>

namespace Theme {

// The two themes of a comparison: A the first (old), B the second (new).
enum class DiffSide { A, B };

// what() is the plain message of the cause (e.g. "Can't get image section", the parser's or the codec's text);
// `picture` is the index of the picture that failed to decode, or -1 when the image section itself failed, and
// `pictureName` its archive member's name when the archive could be read that far (else empty).
class ThemeDiffError : public std::runtime_error {
public:
    ThemeDiffError(DiffSide side, int picture, std::string pictureName, const std::string &message)
        : std::runtime_error(message), side(side), picture(picture), pictureName(std::move(pictureName))
    {
    }
    DiffSide side;
    int picture;
    std::string pictureName;
};

}  // namespace Theme
