#include "HeaderObjectsModel.h"

#include <limits>

namespace {

constexpr int kColumnCount = 11;

const char *const kColumnTitles[kColumnCount] = {"Width",     "Height", "X", "Y", "Type",   "Z index",
                                                 "Intensity", "R",      "G", "B", "Palette"};

// A cell edit arrives as the line editor's text; anything that is not an unsigned decimal number
// of at most 32 bits is refused.
bool toUInt32(const QVariant &value, quint32 &out)
{
    bool ok = false;
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        out = value.toString().toUInt(&ok, 10);
        return ok;
    }
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < 0 || number > qlonglong(std::numeric_limits<quint32>::max()))
        return false;
    out = quint32(number);
    return true;
}

uint32_t *wideField(ImageSection::HeaderRecord &record, int column)
{
    switch (column) {
    case 0: return &record.width;
    case 1: return &record.height;
    case 2: return &record.x;
    case 3: return &record.y;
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

int HeaderObjectsModel::rowCount(const QModelIndex &) const { return int(m_lines.size()); }

int HeaderObjectsModel::columnCount(const QModelIndex &) const { return kColumnCount; }

QVariant HeaderObjectsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || size_t(index.row()) >= m_lines.size() || index.column() < 0 ||
        index.column() >= kColumnCount)
        return QVariant();
    ImageSection::HeaderRecord record = m_lines[size_t(index.row())];
    if (const uint32_t *wide = wideField(record, index.column()))
        return QVariant(uint(*wide));
    return QVariant(int(*byteField(record, index.column())));
}

bool HeaderObjectsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    quint32 number = 0;
    if (!toUInt32(value, number))
        return false;
    auto &record = m_lines[size_t(index.row())];
    if (uint32_t *wide = wideField(record, index.column())) {
        *wide = number;
        return true;
    }
    uint8_t *narrow = byteField(record, index.column());
    if (narrow == nullptr || number > 255)
        return false;
    *narrow = uint8_t(number);
    return true;
}

QVariant HeaderObjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= kColumnCount)
        return QString();
    return QString::fromLatin1(kColumnTitles[section]);
}

Qt::ItemFlags HeaderObjectsModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void HeaderObjectsModel::importLines(const std::vector<ImageSection::HeaderRecord> &records)
{
    beginResetModel();
    m_lines = records;
    endResetModel();
}

const std::vector<ImageSection::HeaderRecord> &HeaderObjectsModel::exportLines() const { return m_lines; }
