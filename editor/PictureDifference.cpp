#include "PictureDifference.h"

namespace clusteredit {

namespace {

// Magenta: rare in instrument artwork and plain on both the dimmed gray and the checkerboard.
const QRgb kDifferingColour = qRgb(235, 0, 140);
// The dimmed picture keeps a quarter of its contrast around the middle gray and half of its opacity, so that its
// shapes stay recognisable behind the marks without competing with them.
constexpr int kMiddleGray = 128;
constexpr int kContrastDivisor = 4;
constexpr int kOpacityDivisor = 2;

QRgb dimmed(QRgb pixel)
{
    const int gray = kMiddleGray + (qGray(pixel) - kMiddleGray) / kContrastDivisor;
    return qRgba(gray, gray, gray, qAlpha(pixel) / kOpacityDivisor);
}

}  // namespace

PictureDifference pictureDifference(const QImage &a, const QImage &b)
{
    PictureDifference result;
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return result;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    result.image = QImage(first.size(), QImage::Format_ARGB32);
    for (int y = 0; y < first.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.image.scanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            const bool differs = lineA[x] != lineB[x];
            result.differing += differs ? 1 : 0;
            out[x] = differs ? kDifferingColour : dimmed(lineA[x]);
        }
    }
    return result;
}

}  // namespace clusteredit
