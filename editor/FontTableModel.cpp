/*
 * Turns the document's font records into rows of ready values and serves them to a Qt view.
 * readRecord() makes a row from a record, both for a full rebuild and for a single changed font;
 * data() then answers from the rows, with display() choosing the cell text. The comparison is a
 * second input: it is kept, so that rows read later get their mark too.
 */
#include "FontTableModel.h"

#include <QBrush>
#include <QFont>
#include <QLocale>

#include <utility>

#include "DisplayText.h"

namespace clusteredit {

FontTableModel::FontTableModel(ThemeDocument &document, QObject *parent)
    : QAbstractTableModel(parent), m_document(document)
{
    connect(&m_document, &ThemeDocument::fontsReset, this, &FontTableModel::reset);
    connect(&m_document, &ThemeDocument::fontChanged, this, &FontTableModel::fontChanged);
    // The signals tell only of later changes, so the fonts the document has now are read here.
    reset();
}

// A table has no child rows: a valid parent has to give 0.
int FontTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int FontTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool FontTableModel::isReplaced(int row) const
{
    // The row may be -1, as FontsTab passes when nothing is selected; the sign is tested before
    // the cast to an unsigned type.
    return row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].replaced;
}

void FontTableModel::setComparison(std::shared_ptr<const ThemeComparison> comparison)
{
    m_comparison = std::move(comparison);
    // Only the marks are renewed; the records are not read again.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].change = m_comparison ? m_comparison->fontMark(int(i)) : QString();
    // Without rows the last index would be row -1, which is no valid range for the signal.
    if (!m_rows.empty())
        emit dataChanged(index(0, Changed), index(rowCount() - 1, Changed));
}

void FontTableModel::reset()
{
    // The view loses its selection in a reset; FontsTab notes the selected row on the signal sent
    // here and restores it after endResetModel().
    beginResetModel();
    m_rows.clear();
    for (const Theme::FontRecord &record : m_document.fonts())
        m_rows.push_back(readRecord(record));
    endResetModel();
}

void FontTableModel::fontChanged(int index)
{
    // The index has to exist in both lists: the record is read from one and the row written to the
    // other.
    if (index < 0 || size_t(index) >= m_rows.size() || size_t(index) >= m_document.fonts().size())
        return;
    m_rows[size_t(index)] = readRecord(m_document.fonts()[size_t(index)]);
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

FontTableModel::Row FontTableModel::readRecord(const Theme::FontRecord &record) const
{
    Row row;
    const Theme::FontInspection inspection = record.inspection();
    if (inspection.parses()) {
        row.family = fromUtf8(inspection.facts->family);
        row.style = fromUtf8(inspection.facts->style);
        row.glyphs = inspection.facts->glyphs;
    } else {
        row.problem = fromUtf8(inspection.problem);
    }
    row.size = qint64(record.bytes().size());
    row.replaced = record.replaced();
    // Looked up by record.index here but by row number in setComparison(): the two agree as long
    // as the index of a record is its position in fonts().
    row.change = m_comparison ? m_comparison->fontMark(record.index) : QString();
    return row;
}

QVariant FontTableModel::display(const Row &row, int column) const
{
    // An empty problem stands for a font that parses; a font that does not shows no glyph count
    // instead of 0.
    const bool parses = row.problem.isEmpty();
    switch (column) {
    case Changed: return row.change;
    case Family: return parses ? row.family : tr("Not a font");
    case Style: return row.style;
    case Glyphs: return parses ? QVariant(row.glyphs) : QVariant();
    case Size: return QLocale().toString(row.size);
    default: return QVariant();
    }
}

QVariant FontTableModel::data(const QModelIndex &index, int role) const
{
    // A valid index has no negative row, so the upper bound is enough.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    // The Index column is the row number itself; display() has no case for it.
    case Qt::DisplayRole: return index.column() == Index ? QVariant(index.row()) : display(row, index.column());
    case Qt::BackgroundRole: return row.replaced ? QVariant(QBrush(Qt::gray)) : QVariant();
    case Qt::FontRole:
        if (index.column() == Family && !row.problem.isEmpty()) {
            QFont italic;
            italic.setItalic(true);
            return italic;  // "Not a font" is no family name
        }
        return QVariant();
    case Qt::ToolTipRole:
        if (index.column() == Changed && m_comparison)
            return m_comparison->fontDetails(index.row());
        if (index.column() == Family && !row.problem.isEmpty())
            return row.problem;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Family || index.column() == Style)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (index.column() == Changed)
            return QVariant(Qt::AlignCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default: return QVariant();
    }
}

QVariant FontTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers the rest, such as row headers numbered from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Index: return tr("Index");
    case Changed: return tr("Changed");
    case Family: return tr("Family");
    case Style: return tr("Style");
    case Glyphs: return tr("Glyphs");
    case Size: return tr("Bytes");
    default: return QVariant();
    }
}

}  // namespace clusteredit
