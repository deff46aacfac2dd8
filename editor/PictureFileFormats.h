#pragma once
// The image file formats the window reads and writes pictures as (BMP and PNG): the dialogs' filters, the file
// name an export writes, and the question which format an export of all pictures takes.

#include <QString>

class QWidget;

namespace clusteredit {

// "Images (*.bmp *.png)": what Replace Image opens.
extern const char *const kImageFilesFilter;
// "BMP image (*.bmp)" and "PNG image (*.png)": the filters of Export image, BMP first.
extern const char *const kBmpFilter;
extern const char *const kPngFilter;

// The file an export writes when the user chose `path` with the name filter `filter`. The extension decides the
// format: ".bmp" and ".png" (any case) stay; a name without extension gets the filter's; any other extension is
// replaced by the filter's, so that a file's name never tells another format than its bytes. A filter other than
// kPngFilter counts as BMP.
QString exportFilePath(const QString &path, const QString &filter);

// Asks in which format all pictures are exported: "Export all images as" with BMP (the default), PNG and Cancel.
// Returns ".bmp" or ".png", or an empty text when the user cancelled.
QString askExportFormat(QWidget *parent);

}  // namespace clusteredit
