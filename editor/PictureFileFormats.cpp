/*
 * Settles the format of exported pictures, from the file name and dialog filter for a single
 * picture and from a message box for all of them.
 */
#include "PictureFileFormats.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "MessageBoxes.h"

namespace clusteredit {

const char *const kImageFilesFilter = "Images (*.bmp *.png)";
const char *const kBmpFilter = "BMP image (*.bmp)";
const char *const kPngFilter = "PNG image (*.png)";

namespace {

const char *const kBmpSuffix = "bmp";
const char *const kPngSuffix = "png";

}  // namespace

QString exportFilePath(const QString &path, const QString &filter)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(kBmpSuffix, Qt::CaseInsensitive) == 0 || suffix.compare(kPngSuffix, Qt::CaseInsensitive) == 0)
        return path;
    const QString wanted = filter == kPngFilter ? kPngSuffix : kBmpSuffix;
    // The extra 1 removes the dot: "gauge.jpg" has 9 characters, and taking off 3 and 1 leaves
    // "gauge", which becomes "gauge.png" under the PNG filter.
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return stem + "." + wanted;
}

QString askExportFormat(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, kProgramName, QObject::tr("Export all images as"), QMessageBox::Cancel,
                    parent);
    QPushButton *bmp = box.addButton("BMP", QMessageBox::AcceptRole);
    QPushButton *png = box.addButton("PNG", QMessageBox::AcceptRole);
    bmp->setObjectName("button_exportBmp");
    png->setObjectName("button_exportPng");
    box.setDefaultButton(bmp);
    box.exec();
    if (box.clickedButton() == bmp)
        return ".bmp";
    if (box.clickedButton() == png)
        return ".png";
    // Cancel, Escape and closing the box all end here, as the clicked button is then neither of
    // the two.
    return QString();
}

}  // namespace clusteredit
