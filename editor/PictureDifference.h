#pragma once
// The preview's difference view of two pictures of one size: the first picture dimmed to gray, and every pixel whose
// RGBA value differs in the second picture drawn over it in one strong colour.

#include <QImage>

#include <cstdint>

namespace clusteredit {

struct PictureDifference {
    QImage image;            // null when the pictures' sizes differ or either is null
    uint64_t differing = 0;  // pixels whose RGBA values differ
};

// Compares `a` and `b` (any format; compared as non-premultiplied ARGB32, which keeps RGBA values exactly) pixel by
// pixel and draws the difference view over `a`.
PictureDifference pictureDifference(const QImage &a, const QImage &b);

}  // namespace clusteredit
