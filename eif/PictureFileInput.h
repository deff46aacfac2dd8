#pragma once
// A BMP or PNG file opened for reading, bounded by what its header lets the picture need. Picture files come from
// outside: a pipe would block the reader for ever, /dev/zero never ends, and a file of gigabytes behind a header of
// 100 x 100 pixels would be read whole before its header is looked at. So only a regular file is read, its first
// bytes (the header) first, and the rest only when the file's size is within what the header allows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ReadOnlyFile;

namespace EIF {

// What a picture file may hold beside its pixel data: headers, palette, metadata chunks, colour profiles. No
// picture needs more; a file that goes beyond its pixels plus this is not the picture its header describes.
constexpr uint64_t kMaxBytesBesidePixels = 16ull << 20;

class PictureFileInput {
public:
    // The header read first: enough for the BMP info header with its masks and for a PNG's IHDR chunk.
    static constexpr std::size_t kHeadSize = 1024;

    // Opens `path` without blocking and reads its first min(size, kHeadSize) bytes. Throws std::runtime_error
    // "Can't read file <path>" when it can't be opened (missing, a folder, no permission) or read, and
    // "Can't read file <path>: not a regular file" for a pipe, device or socket (links are followed); nothing is
    // read from those.
    explicit PictureFileInput(const std::filesystem::path &path);
    ~PictureFileInput();
    PictureFileInput(const PictureFileInput &) = delete;
    PictureFileInput &operator=(const PictureFileInput &) = delete;

    // The file's first bytes.
    const std::vector<uint8_t> &head() const { return m_head; }

    // The file's size when it was opened.
    uint64_t size() const;

    // The whole file, when its size is at most `maxSize`. Throws std::runtime_error "Can't read <format> file
    // <path>: larger than its picture can be" otherwise, before anything more is read; "Can't read file <path>" when
    // it ends early or a read fails, and "Can't read file <path>: not a regular file" when it holds more than its
    // size on record (a /proc file).
    std::vector<uint8_t> readAll(uint64_t maxSize, const std::string &format);

private:
    std::filesystem::path m_path;
    std::unique_ptr<ReadOnlyFile> m_file;
    std::vector<uint8_t> m_head;
};

}  // namespace EIF
