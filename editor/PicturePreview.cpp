#include "PicturePreview.h"

#include <QImage>
#include <QLabel>

namespace clusteredit {

PicturePreview::PicturePreview(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(6);
    setSizePolicy(policy);
    setAlignment(Qt::AlignCenter);
    setWidget(m_label);
}

void PicturePreview::showPicture(const Theme::PictureRecord &record)
{
    m_label->setPixmap(pixmapOf(record));
    m_label->adjustSize();
}

void PicturePreview::clear()
{
    m_label->clear();
    m_label->adjustSize();
}

void PicturePreview::forget(int index) { m_pixmaps.erase(index); }

void PicturePreview::forgetAll() { m_pixmaps.clear(); }

QPixmap PicturePreview::pixmapOf(const Theme::PictureRecord &record)
{
    const auto cached = m_pixmaps.find(record.index);
    if (cached != m_pixmaps.end())
        return cached->second;
    if (!record.eif)
        return QPixmap();
    const EIF::EifImageBase &picture = *record.eif;
    const int width = int(picture.getWidth());
    const int height = int(picture.getHeight());
    const std::vector<uint8_t> &rgba = picture.getRgbaData();
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return QPixmap();
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
    m_pixmaps[record.index] = pixmap;
    return pixmap;
}

}  // namespace clusteredit
