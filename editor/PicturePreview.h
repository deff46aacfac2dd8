#pragma once
// The preview of the selected picture: shown at its natural size, centred, with scroll bars when it is larger than
// the view. A picture is decoded off the GUI thread (through the document's records and their cache) and shown
// when its decode has ended; a newer request supersedes an older one, so moving through the list never waits for
// a decode.
// While image drops are accepted, one BMP or PNG file dropped onto it is handed on (imageDropped).

#include <QFutureWatcher>
#include <QImage>
#include <QScrollArea>

#include <functional>

#include "PictureMap.h"

class QLabel;
class QMimeData;

namespace clusteredit {

class PicturePreview : public QScrollArea {
    Q_OBJECT

public:
    explicit PicturePreview(QWidget *parent = nullptr);
    // Waits for a running decode: it reads the document's bytes.
    ~PicturePreview() override;

    // Shows picture `index` of `pictures` once it is decoded; until then the previous picture stays. A picture that
    // does not decode shows nothing. The decode reads the record's archive in place: the caller keeps `pictures` and
    // the bytes they refer to unchanged until the decode has ended (waitForDecode).
    void showPicture(const Theme::PictureMap &pictures, int index);
    // Shows nothing; a decode still running is not shown.
    void clear();
    // True from showPicture() until its picture is shown (or superseded).
    bool isDecoding() const;
    // Blocks until a running decode has returned; its picture is shown later from the event loop, unless superseded.
    void waitForDecode();

    // Whether a dropped image file is taken; anything else dropped goes on to the parent widgets.
    void setAcceptsImages(bool accept);

signals:
    void imageDropped(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void decodeFinished();
    // The image file the drag carries, empty when it is not one this preview takes now.
    QString acceptedImage(const QMimeData *data) const;

    QLabel *m_label;
    QFutureWatcher<QImage> m_decode;
    // The latest request made while a decode ran: it starts when that decode has ended, whose picture is dropped.
    std::function<QImage()> m_pending;
    bool m_showResult = false;  // the running decode is the latest request
    bool m_acceptsImages = false;
};

}  // namespace clusteredit
