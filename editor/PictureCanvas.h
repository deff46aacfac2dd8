#pragma once
// The picture as the preview paints it: scaled by a zoom factor, over a checkerboard where it is transparent (when
// that is on), with a thin line around its extent so that a picture with transparent or panel-coloured edges shows
// where it ends. Its size is the scaled picture's plus the line's margin, so a scroll area around it scrolls exactly
// over the picture.

#include <QImage>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void resizeToPicture();

    QImage m_image;
    QImage m_reduced;  // m_image at the current zoom when that is below 1, made once per picture and zoom
    double m_zoom = 1.0;
    bool m_checkerboard = true;
};

}  // namespace clusteredit
