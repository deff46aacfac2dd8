#pragma once
// The warning before a signed file is saved: its signature covers the data as the file held it, so the saved file no
// longer matches it. Said once per document, at its first save, whatever the save then writes.

class QWidget;

namespace clusteredit {

class ThemeDocument;

// When `document`'s file carries signature entries and the user was not told for this document yet, shows the
// warning (a message box with one Ok button) and remembers that it was shown. The save goes on either way.
void warnAboutSignatureOnce(QWidget *parent, ThemeDocument &document);

}  // namespace clusteredit
