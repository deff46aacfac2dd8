/*
 * Builds a dialog that shows the facts of one VBF file: a short form on top, then a table of
 * header entries and a table of sections. Everything happens in the constructor. The header text
 * is parsed once into entries; the data format and the signature names are derived from those, and
 * the format is then needed to read the sections. The helpers turn each value into text, and the
 * tables hold only that text.
 */
#include "PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DataFormat.h"
#include "DisplayText.h"
#include "HeaderEntries.h"
#include "SectionContent.h"
#include "SignatureEntries.h"
#include "VbfFile.h"

namespace clusteredit {

namespace {

// The prefix is added last so that toUpper() leaves its x small: 0x1f with 4 digits becomes 1F,
// then 001F, then 0x001F. A value with more digits than asked for is not cut.
QString hex(uint64_t value, int digits)
{
    return "0x" + QString::number(value, 16).toUpper().rightJustified(digits, '0');
}

QTableWidget *readOnlyTable(const QString &objectName, const QStringList &columns, QWidget *parent)
{
    auto *table = new QTableWidget(0, columns.size(), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setVisible(false);
    // Row height follows the font, with 8 pixels to spare, and fits a single line of text.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// A row of texts; the columns in `numeric` are aligned to the right.
void addRow(QTableWidget &table, const QStringList &cells, const QList<int> &numeric = {})
{
    // Read before the insertion, the count is the number of the new last row.
    const int row = table.rowCount();
    table.insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        // The full text stays readable where the column is too narrow for it.
        item->setToolTip(cells[column]);
        if (numeric.contains(column))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item.
        table.setItem(row, column, item);
    }
}

QTableWidget *headerTable(const std::vector<Theme::HeaderEntry> &entries, QWidget *parent)
{
    QTableWidget *table = readOnlyTable("table_headerEntries", {"Entry", "Value"}, parent);
    for (const Theme::HeaderEntry &entry : entries)
        addRow(*table, {fromUtf8(entry.name), fromUtf8(Theme::valueOnOneLine(entry.value))});
    // Done after the rows are in, since it measures their texts. The value column needs no sizing
    // because the last column stretches.
    table->resizeColumnToContents(0);
    return table;
}

// The compression of the sections in `format`, in a word.
QString compressionOf(const Theme::DataFormat &format)
{
    // LZSS is tested first, so "unknown" is left for data that is compressed in some other way.
    // The answer holds for the whole file, so every section row shows the same word.
    if (format.lzss())
        return "LZSS";
    return format.compressed() ? "unknown" : "none";
}

QTableWidget *sectionTable(const std::vector<Theme::SectionFacts> &sections, const Theme::DataFormat &format,
                           QWidget *parent)
{
    QTableWidget *table =
        readOnlyTable("table_sections",
                      {"#", "Address", "Stored bytes", "Compression", "Decompressed bytes", "CRC-16", "Check"}, parent);
    for (size_t i = 0; i < sections.size(); ++i) {
        const Theme::SectionFacts &section = sections[i];
        // The length is optional and is read below only when this is true. The cell stays blank
        // for a section that is not compressed or whose decompressed length is not known.
        const bool decompressed = section.compressed && section.contentLength;
        // Addresses are padded to 8 hex digits and checksums to 4, so they line up. The list at
        // the end names the columns aligned to the right: number, stored bytes and decompressed
        // bytes.
        addRow(*table,
               {QString::number(i), hex(section.address, 8), QString::number(section.storedLength),
                compressionOf(format), decompressed ? QString::number(qulonglong(*section.contentLength)) : QString(),
                hex(section.crc16, 4), fromUtf8(Theme::crc16Verdict(section))},
               {0, 2, 4});
    }
    table->resizeColumnsToContents();
    return table;
}

}  // namespace

PropertiesDialog::PropertiesDialog(const VbfFile &vbf, const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setObjectName("propertiesDialog");
    setWindowTitle(tr("Properties of %1").arg(fileName));
    const std::vector<Theme::HeaderEntry> entries = Theme::readHeaderEntries(vbf.asciiHeader);
    const Theme::DataFormat format = Theme::DataFormat::of(entries);
    const std::vector<std::string> signature = Theme::signatureEntries(entries);

    // Made without a parent; adding it to the main layout below gives it one.
    auto *facts = new QFormLayout;
    auto *dataFormat = new QLabel(fromUtf8(format.name() + " (" + format.description() + ")"), this);
    dataFormat->setObjectName("label_dataFormat");
    facts->addRow(tr("Data format:"), dataFormat);
    QStringList signatureNames;
    for (const std::string &name : signature)
        signatureNames << fromUtf8(name);
    auto *signatureLabel = new QLabel(signatureNames.isEmpty() ? tr("none") : signatureNames.join(", "), this);
    signatureLabel->setObjectName("label_signature");
    signatureLabel->setWordWrap(true);
    facts->addRow(tr("Signature:"), signatureLabel);
    facts->addRow(tr("File checksum:"), new QLabel(hex(vbf.headerCrc32, 8), this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so pressing it emits rejected() and there is no
    // accepted() to handle.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addWidget(new QLabel(tr("Header entries:"), this));
    // The stretch factors share spare height 3 to 1 between the entries and the sections, while
    // the labels and buttons have none.
    layout->addWidget(headerTable(entries, this), 3);
    layout->addWidget(new QLabel(tr("Sections:"), this));
    layout->addWidget(sectionTable(Theme::readSectionFacts(vbf, format), format, this), 1);
    layout->addWidget(buttons);
    resize(820, 620);
}

}  // namespace clusteredit
