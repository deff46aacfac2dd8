/*
 * Reads pictures held in memory through stb_image in two stages, first the size from the header,
 * then the pixels. readSize passes the size it finds to checkSize, which also serves sizes
 * obtained elsewhere. decode tests only the sides, so a caller that wants the picture limit or its
 * own check applied runs one of the other two first.
 */
#include "StbImageReader.h"

#include "EifTypes.h"
#include "PictureLimit.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace EIF {

namespace {

struct StbFree {
    void operator()(stbi_uc *pixels) const { stbi_image_free(pixels); }
};

// stb takes the length as an int: 3221225472 bytes would arrive as a negative number without this
// test.
int checkedLength(const std::vector<uint8_t> &file, const std::filesystem::path &path, const std::string &format)
{
    if (file.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("Can't read " + format + " file " + path.string() + ": the file is too large");
    return static_cast<int>(file.size());
}

// stb keeps only the text of its latest failure, so this is called before any other stb call.
std::string reason()
{
    const char *text = stbi_failure_reason();
    return text ? text : "unknown error";
}

}  // namespace

void StbImageReader::readSize(const std::vector<uint8_t> &file, const std::filesystem::path &path,
                              const std::string &format, uint32_t &width, uint32_t &height, const SizeCheck &check)
{
    int x = 0, y = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), checkedLength(file, path, format), &x, &y, &channels))
        throw std::runtime_error("Can't read " + format + " file " + path.string() + ": " + reason());
    // INT_MIN has no positive counterpart and negating it would overflow; it stays negative and
    // checkSize refuses it as empty.
    if (y < 0 && y != INT_MIN)
        y = -y;  // a top-down BMP reports its height negative
    checkSize(path, format, x, y, check);
    // Set only after the checks, so a refused file leaves the caller's variables untouched.
    width = static_cast<uint32_t>(x);
    height = static_cast<uint32_t>(y);
}

void StbImageReader::checkSize(const std::filesystem::path &path, const std::string &format, int64_t width,
                               int64_t height, const SizeCheck &check)
{
    if (width <= 0 || height <= 0)
        throw std::runtime_error("Can't read " + format + " file " + path.string() + ": the picture is empty");
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        throw std::runtime_error("Picture in " + path.string() + " is " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels; at most 65535x65535 are supported");
    const auto x = static_cast<uint32_t>(width);
    const auto y = static_cast<uint32_t>(height);
    // Asked before the picture limit, so the caller's own reason wins when both would refuse the
    // size.
    if (check)
        check(x, y);
    if (!fitsPictureLimit(x, y))
        throw std::runtime_error("Can't read " + format + " file " + path.string() + ": " + pictureLimitMessage(x, y));
}

RgbaPicture StbImageReader::decode(const std::vector<uint8_t> &file, const std::filesystem::path &path,
                                   const std::string &format)
{
    int x = 0, y = 0, channels = 0;
    // The final 4 makes stb convert to RGBA; `channels` receives the file's own count and plays no
    // part in the size.
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(file.data(), checkedLength(file, path, format), &x, &y, &channels, 4));
    if (!pixels)
        throw std::runtime_error("Can't read " + format + " file " + path.string() + ": " + reason());
    if (x <= 0 || y <= 0 || static_cast<uint32_t>(x) > kMaxPictureSide || static_cast<uint32_t>(y) > kMaxPictureSide)
        throw std::runtime_error("Picture in " + path.string() + " is " + std::to_string(x) + "x" + std::to_string(y) +
                                 " pixels; at most 65535x65535 are supported");
    RgbaPicture picture;
    picture.width = static_cast<uint32_t>(x);
    picture.height = static_cast<uint32_t>(y);
    // Multiplied as size_t: 40000 x 30000 pixels need 4800000000 bytes, more than 32 bits hold.
    const std::size_t size = std::size_t{picture.width} * picture.height * 4;
    picture.rgba.assign(pixels.get(), pixels.get() + size);
    return picture;
}

}  // namespace EIF
