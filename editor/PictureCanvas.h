#pragma once
// The picture as the preview paints it: scaled by a zoom factor, over a checkerboard where it is transparent (when
// that is on), with a thin line around its extent so that a picture with transparent or panel-coloured edges shows
// where it ends. Its size is the scaled picture's plus the line's margin, so a scroll area around it scrolls exactly
// over the picture.
// A reduced picture is averaged (smooth scaling) once per picture and zoom. For a large picture that takes long (a
// second for 32 megapixels), so it is made off the GUI thread: until it comes, the picture is painted by fast
// sampling, and a newer picture or zoom supersedes a reduction under way.

#include <QImage>
#include <QWidget>

#include <functional>

namespace clusteredit {

class PictureCanvas : public QWidget {
    Q_OBJECT

public:
    // Free space on every side of the picture, holding its outline.
    static constexpr int kMargin = 2;

    explicit PictureCanvas(QWidget *parent = nullptr);

    // Shows `image` (a null image shows nothing) at `zoom` (1 = one screen pixel per picture pixel).
    void setImage(const QImage &image, double zoom);
    void setZoom(double zoom);
    void setCheckerboard(bool on);

    const QImage &image() const { return m_image; }
    double zoom() const { return m_zoom; }
    // The picture's size on screen at the current zoom (at least 1 x 1 for a picture); empty without one.
    QSize scaledSize() const;

    QSize sizeHint() const override;

    // Pictures of more pixels than this are reduced off the GUI thread.
    static constexpr qint64 kLargePicture = qint64(1) << 20;
    // Makes the reduced picture: `image` smoothly scaled to `size`. Called on the GUI thread for small pictures and
    // on a worker thread for large ones; the default is QImage::scaled. A test may hand in its own to see where it
    // runs or to hold it.
    using SmoothScaler = std::function<QImage(const QImage &image, const QSize &size)>;
    void setSmoothScaler(SmoothScaler scaler);
    // True while the reduced picture for the current picture and zoom is being made off the GUI thread.
    bool isSmoothing() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void resizeToPicture();
    // Starts making the reduced picture for the current picture and zoom off the GUI thread, unless one is under
    // way: that one's result is dropped and this starts again when it ends.
    void smoothLater();
    bool needsReduction() const;

    QImage m_image;
    QImage m_reduced;  // m_image at the current zoom when that is below 1, made once per picture and zoom
    SmoothScaler m_scaler;
    quint64 m_wanted = 0;      // counts the pictures and zooms shown: a reduction for an older one is dropped
    bool m_smoothing = false;  // a reduction runs off the GUI thread
    double m_zoom = 1.0;
    bool m_checkerboard = true;
};

}  // namespace clusteredit
