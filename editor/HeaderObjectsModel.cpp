/*
 * Backs an editable table with a vector of image header records, one row per record and one column
 * per field. wideField and byteField map a column to its struct member for reading and writing
 * alike, so both directions agree on what a column holds. An edit in a view enters at setData, is
 * parsed and range-checked by checkValue, and is then stored by setValue, which announces the
 * cell. setValue does no range check itself, so its callers pass numbers that checkValue has
 * accepted. A comparison only adds background and tooltip marks; it leaves the records alone.
 */
#include "HeaderObjectsModel.h"

#include <limits>
#include <utility>

#include "ComparisonMarks.h"

namespace {

constexpr int kColumnCount = 11;
// Columns below this one are 32 bits wide, the rest 8 bits. The split must agree with the cases of
// wideField and byteField, because maximumOf takes a column's limit from it.
constexpr int kFirstByteColumn = 4;
constexpr int kColumnX = 2;
constexpr int kColumnY = 3;

// The position of a title is its column number, so the order must match the case numbers in
// wideField and byteField.
const char *const kColumnTitles[kColumnCount] = {"Width",     "Height", "X", "Y", "Type",   "Z index",
                                                 "Intensity", "R",      "G", "B", "Palette"};

// A cell edit arrives as the line editor's text; anything that is not an unsigned decimal number
// of at most 32 bits is refused.
bool toUInt32(const QVariant &value, quint32 &out)
{
    bool ok = false;
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        // Base 10 is fixed, so "0x10" is refused and "010" means ten. Empty text, "-1" and
        // "4294967296" all clear ok.
        out = value.toString().toUInt(&ok, 10);
        return ok;
    }
    // Read as a signed 64-bit number first, so that -1 or 4294967296 is seen as out of range and
    // not wrapped into a valid 32-bit value.
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < 0 || number > qlonglong(std::numeric_limits<quint32>::max()))
        return false;
    out = quint32(number);
    return true;
}

quint32 maximumOf(int column)
{
    return column < kFirstByteColumn ? std::numeric_limits<quint32>::max() : std::numeric_limits<quint8>::max();
}

// Null means that the column is not a 32-bit one; value and setValue then turn to byteField.
uint32_t *wideField(ImageSection::HeaderRecord &record, int column)
{
    switch (column) {
    case 0: return &record.width;
    case 1: return &record.height;
    case kColumnX: return &record.x;
    case kColumnY: return &record.y;
    default: return nullptr;
    }
}

uint8_t *byteField(ImageSection::HeaderRecord &record, int column)
{
    switch (column) {
    case 4: return &record.type;
    case 5: return &record.zIndex;
    case 6: return &record.intensity;
    case 7: return &record.r;
    case 8: return &record.g;
    case 9: return &record.b;
    case 10: return &record.palette;
    default: return nullptr;
    }
}

}  // namespace

HeaderObjectsModel::HeaderObjectsModel(QObject *parent) : QAbstractTableModel(parent) {}

HeaderObjectsModel::~HeaderObjectsModel() = default;

int HeaderObjectsModel::rowCount(const QModelIndex &) const { return int(m_records.size()); }

int HeaderObjectsModel::columnCount(const QModelIndex &) const { return kColumnCount; }

QVariant HeaderObjectsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole)
        return m_comparison ? clusteredit::objectCellMark(*m_comparison, index.row(), index.column(), role)
                            : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const quint32 field = value(index.row(), index.column());
    if (role == Qt::EditRole)
        return QString::number(field);
    // The wide columns stay unsigned: as an int, 4294967295 would be shown as -1.
    return index.column() < kFirstByteColumn ? QVariant(uint(field)) : QVariant(int(field));
}

bool HeaderObjectsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    quint32 number = 0;
    // Must come before setValue, which narrows byte columns with a cast: 300 typed for R is
    // refused here, where the cast would store 44.
    if (!checkValue(index.column(), value, number).isEmpty())
        return false;
    setValue(index.row(), index.column(), number);
    return true;
}

QVariant HeaderObjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return columnTitle(section);
}

Qt::ItemFlags HeaderObjectsModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

quint32 HeaderObjectsModel::value(int row, int column) const
{
    // Works on a copy because wideField takes a non-const reference and this method is const.
    ImageSection::HeaderRecord record = m_records.at(size_t(row));
    if (const uint32_t *wide = wideField(record, column))
        return *wide;
    return *byteField(record, column);
}

void HeaderObjectsModel::setValue(int row, int column, quint32 value)
{
    ImageSection::HeaderRecord &record = m_records.at(size_t(row));
    if (uint32_t *wide = wideField(record, column))
        *wide = value;
    else
        *byteField(record, column) = uint8_t(value);
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
}

void HeaderObjectsModel::setPosition(int row, quint32 x, quint32 y)
{
    ImageSection::HeaderRecord &record = m_records.at(size_t(row));
    record.x = x;
    record.y = y;
    // One signal can cover both cells because the X and Y columns are neighbours, with X first.
    emit dataChanged(index(row, kColumnX), index(row, kColumnY), {Qt::DisplayRole, Qt::EditRole});
}

void HeaderObjectsModel::setComparison(std::shared_ptr<const clusteredit::ThemeComparison> comparison)
{
    m_comparison = std::move(comparison);
    // An empty table has no cell (0, 0) to name in the signal, so nothing is emitted for it.
    if (!m_records.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

void HeaderObjectsModel::importLines(const std::vector<ImageSection::HeaderRecord> &records)
{
    // The row count may change, so the swap is bracketed as a reset, after which views drop the
    // indexes they held.
    beginResetModel();
    m_records = records;
    endResetModel();
}

const std::vector<ImageSection::HeaderRecord> &HeaderObjectsModel::exportLines() const { return m_records; }

QString HeaderObjectsModel::columnTitle(int column)
{
    if (column < 0 || column >= kColumnCount)
        return QString();
    return QString::fromLatin1(kColumnTitles[column]);
}

QString HeaderObjectsModel::checkValue(int column, const QVariant &value, quint32 &number)
{
    if (column < 0 || column >= kColumnCount)
        return QString("Column %1 does not exist").arg(column);
    quint32 parsed = 0;
    // A number can parse and still be too large: "256" for column 7 fits 32 bits but exceeds 255.
    // On refusal `number` keeps what the caller had in it.
    if (!toUInt32(value, parsed) || parsed > maximumOf(column))
        return QString("%1 must be a whole number from 0 to %2").arg(columnTitle(column)).arg(maximumOf(column));
    number = parsed;
    return QString();
}
