#pragma once
// The preview of the selected picture: shown at its natural size, centred, with scroll bars when it is larger than
// the view. Display pixmaps are made on first display, on the GUI thread, and kept until the picture changes.

#include <QPixmap>
#include <QScrollArea>

#include <map>

#include "PictureRecord.h"

class QLabel;

namespace clusteredit {

class PicturePreview : public QScrollArea {
public:
    explicit PicturePreview(QWidget *parent = nullptr);

    // Shows the record's picture (nothing when it has none).
    void showPicture(const Theme::PictureRecord &record);
    // Shows nothing.
    void clear();
    // Drops the kept pixmap of picture `index` (its picture was replaced) or of every picture (another theme).
    void forget(int index);
    void forgetAll();

private:
    QPixmap pixmapOf(const Theme::PictureRecord &record);

    QLabel *m_label;
    std::map<int, QPixmap> m_pixmaps;  // by picture index
};

}  // namespace clusteredit
