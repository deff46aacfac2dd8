#pragma once
// The preview of the selected picture: shown at its natural size, centred, with scroll bars when it is larger than
// the view. Display pixmaps are made on first display, on the GUI thread, and kept until the picture changes.
// While image drops are accepted, one BMP or PNG file dropped onto it is handed on (imageDropped).

#include <QPixmap>
#include <QScrollArea>

#include <map>

#include "PictureRecord.h"

class QLabel;
class QMimeData;

namespace clusteredit {

class PicturePreview : public QScrollArea {
    Q_OBJECT

public:
    explicit PicturePreview(QWidget *parent = nullptr);

    // Shows the record's picture (nothing when it has none).
    void showPicture(const Theme::PictureRecord &record);
    // Shows nothing.
    void clear();
    // Drops the kept pixmap of picture `index` (its picture was replaced) or of every picture (another theme).
    void forget(int index);
    void forgetAll();

    // Whether a dropped image file is taken; anything else dropped goes on to the parent widgets.
    void setAcceptsImages(bool accept);

signals:
    void imageDropped(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPixmap pixmapOf(const Theme::PictureRecord &record);
    // The image file the drag carries, empty when it is not one this preview takes now.
    QString acceptedImage(const QMimeData *data) const;

    QLabel *m_label;
    std::map<int, QPixmap> m_pixmaps;  // by picture index
    bool m_acceptsImages = false;
};

}  // namespace clusteredit
