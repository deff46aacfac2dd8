#pragma once
// File > Properties: what the open file says about itself, read only. The header's entries (name and value), the
// data format, the signature entries, and every section with its addresses, sizes, compression and CRC-16 check, as
// `clustertool info` shows them.

#include <QDialog>

class QTableWidget;
class VbfFile;

namespace clusteredit {

class PropertiesDialog : public QDialog {
    Q_OBJECT

public:
    // Reads `vbf` (a compressed section is decompressed once to check its CRC-16) for the file `fileName`; the
    // dialog keeps no reference to it.
    PropertiesDialog(const VbfFile &vbf, const QString &fileName, QWidget *parent = nullptr);
};

}  // namespace clusteredit
