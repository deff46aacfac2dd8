/*
 * Serves a view from rows copied out of the document. reset() builds them, and data() picks a row
 * and hands its role to display(), sortValue() or toolTip(), none of which touches the document.
 * Changes come in as signals: each handler finds its row with rowOf() and announces the cells,
 * which makes the view call data() again. readRecord() and readMark() fill separate fields of a
 * row, so a changed picture and a new comparison are each applied without disturbing the other.
 * Thumbnails are not kept in the rows; asking for one may start its making.
 */
#include "PictureTableModel.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <map>
#include <utility>

#include "DisplayText.h"
#include "EifImageBase.h"

namespace clusteredit {

PictureTableModel::PictureTableModel(ThemeDocument &document, QObject *parent)
    : QAbstractTableModel(parent), m_document(document)
{
    connect(&m_document, &ThemeDocument::pictureChanged, this, &PictureTableModel::pictureChanged);
    connect(&m_thumbnails, &PictureThumbnails::thumbnailReady, this, &PictureTableModel::thumbnailReady);
    // Requests made during a pause were answered with nothing and not queued, so the whole column
    // is announced as changed and its painted cells ask again. An empty table has no last row to
    // name, hence the check.
    connect(&m_thumbnails, &PictureThumbnails::thumbnailsResumed, this, [this] {
        if (!m_rows.empty())
            emit dataChanged(index(0, Thumbnail), index(rowCount() - 1, Thumbnail), {Qt::DecorationRole});
    });
}

void PictureTableModel::reset()
{
    beginResetModel();
    m_rows.clear();
    const bool open = m_document.isOpen();
    // Old thumbnails and requests are dropped here, since after an open the same index may mean
    // another picture. Null makes every later request come back empty.
    m_thumbnails.setPictures(open ? &m_document.pictures() : nullptr);
    if (open) {
        // A palette group is what the save writes with one common palette: the pictures sharing a palette checksum.
        std::map<uint16_t, int> groups;
        for (const auto &entry : m_document.pictures()) {
            Row row;
            row.index = entry.first;
            readRecord(row, entry.second);
            readMark(row);
            const uint16_t crc = entry.second.paletteCrc;
            // emplace() keeps the number a checksum already has and otherwise gives it the next
            // one: checksums 500, 900, 500 become groups 1, 2, 1. A checksum of 0 means no group
            // and uses up no number.
            if (crc != 0)
                row.paletteGroup = groups.emplace(crc, int(groups.size()) + 1).first->second;
            // rowOf() searches by halving, so rows must be added in ascending index order.
            m_rows.push_back(row);
        }
    }
    endResetModel();
}

// Used for a new row and to refresh an old one. The row's index, palette group and comparison mark
// are left as they are.
void PictureTableModel::readRecord(Row &row, const Theme::PictureRecord &record) const
{
    row.name = fromUtf8(record.name);
    row.type = record.type;
    row.width = record.width;
    row.height = record.height;
    row.replaced = record.replaced;
    row.notes = m_document.pictureNotes(record.index);
}

void PictureTableModel::readMark(Row &row) const
{
    row.change = m_comparison ? m_comparison->pictureMark(row.index) : QString();
}

void PictureTableModel::setComparison(std::shared_ptr<const ThemeComparison> comparison)
{
    // Kept beyond this call because data() asks it for the tooltips, and because reset() marks the
    // new rows from it.
    m_comparison = std::move(comparison);
    for (Row &row : m_rows)
        readMark(row);
    // No roles are named, which means all of them: the tooltip changes along with the text.
    if (!m_rows.empty())
        emit dataChanged(index(0, Changed), index(rowCount() - 1, Changed));
}

// A valid parent is a cell, and cells of a table have no children.
int PictureTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int PictureTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

int PictureTableModel::rowOf(int index) const
{
    // Finds the first row whose index is not below the wanted one. With indices 2, 5, 9, asking
    // for 5 gives row 1; asking for 6 stops at 9, which differs, and gives -1; asking for 10
    // reaches the end, which is tested before the row is read.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), index,
                                        [](const Row &row, int wanted) { return row.index < wanted; });
    return found != m_rows.end() && found->index == index ? int(found - m_rows.begin()) : -1;
}

QString PictureTableModel::typeText(uint8_t type)
{
    switch (type) {
    case EIF::EIF_TYPE_MONOCHROME:
    case EIF::EIF_TYPE_MULTICOLOR:
    case EIF::EIF_TYPE_SUPERCOLOR: return QString("%1 %2").arg(type).arg(pictureTypeWords(type));
    default: return QString::number(type);
    }
}

QString PictureTableModel::shortTypeText(uint8_t type)
{
    switch (type) {
    case EIF::EIF_TYPE_MONOCHROME: return QString("Gray (%1)").arg(type);
    case EIF::EIF_TYPE_MULTICOLOR: return QString("Palette (%1)").arg(type);
    case EIF::EIF_TYPE_SUPERCOLOR: return QString("RGBA (%1)").arg(type);
    default: return QString::number(type);
    }
}

QVariant PictureTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return display(row, index.column());
    case kPictureIndexRole: return row.index;
    case kSortRole: return sortValue(row, index.column());
    // A missing thumbnail leaves the cell empty for now; thumbnailReady() announces the cell once
    // it is made, and the second call finds it.
    case Qt::DecorationRole:
        if (index.column() != Thumbnail)
            return QVariant();
        {
            const QPixmap thumbnail = m_thumbnails.thumbnail(row.index);
            return thumbnail.isNull() ? QVariant() : QVariant(thumbnail);
        }
    case Qt::BackgroundRole: return row.replaced ? QVariant(QBrush(Qt::gray)) : QVariant();
    case Qt::FontRole:
        if (!row.replaced || (index.column() != Name && index.column() != Replaced))
            return QVariant();
        {
            // Seen also where the selection covers the gray.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    case Qt::ToolTipRole:
        // A mark that is not empty implies a comparison, since setComparison() reads all marks
        // again whenever it changes; that is why the pointer is used without a test of its own.
        if (index.column() == Changed)
            return row.change.isEmpty() ? QVariant() : m_comparison->pictureDetails(row.index);
        return toolTip(row, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == Name || index.column() == Type)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (index.column() == Replaced || index.column() == Thumbnail || index.column() == Changed)
            return QVariant(Qt::AlignCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default: return QVariant();
    }
}

// Numbers are returned as numbers, not text, because sortValue() falls back on this for the
// columns it does not treat itself. Group 0 gives a blank cell.
QVariant PictureTableModel::display(const Row &row, int column)
{
    switch (column) {
    case Index: return row.index;
    case Name: return row.name;
    case Type: return shortTypeText(row.type);
    case Width: return row.width;
    case Height: return row.height;
    case PaletteGroup: return row.paletteGroup > 0 ? QVariant(row.paletteGroup) : QVariant();
    case Replaced: return row.replaced ? QString("Yes") : QString();
    case Changed: return row.change;
    default: return QVariant();
    }
}

QVariant PictureTableModel::toolTip(const Row &row, int column)
{
    switch (column) {
    case Name: return row.notes.isEmpty() ? row.name : row.name + "\n" + row.notes.join("\n");
    case Type: return typeText(row.type);
    case Replaced: return row.notes.isEmpty() ? QVariant() : QVariant(row.notes.join("\n"));
    default: return QVariant();
    }
}

QVariant PictureTableModel::sortValue(const Row &row, int column)
{
    switch (column) {
    // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
    case Thumbnail: return qlonglong(row.width) * row.height;
    case Name: return row.name.toCaseFolded();
    case Type: return int(row.type);
    // The plain number, so pictures without a group sort as 0, ahead of group 1, where the display
    // is blank.
    case PaletteGroup: return row.paletteGroup;
    case Replaced: return row.replaced ? 1 : 0;
    default: return display(row, column);
    }
}

QVariant PictureTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Must come before the next test, which passes every role but the display role to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == PaletteGroup)
        return tr("Palette group: the pictures of one number share a palette");
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Thumbnail: return tr("Thumbnail");
    case Index: return tr("Index");
    case Name: return tr("Name");
    case Type: return tr("Type");
    case Width: return tr("Width");
    case Height: return tr("Height");
    case PaletteGroup: return tr("Palette");  // short: its numbers are
    case Replaced: return tr("Replaced");
    case Changed: return tr("Changed");
    default: return QVariant();
    }
}

void PictureTableModel::pictureChanged(int picture)
{
    const int row = rowOf(picture);
    const auto found = m_document.pictures().find(picture);
    // A picture without a row, or no longer in the document, is ignored.
    if (row < 0 || found == m_document.pictures().end())
        return;
    readRecord(m_rows[size_t(row)], found->second);
    // Dropped before the signal goes out, or a view that asks in response would get the thumbnail
    // of the old pixels.
    m_thumbnails.forget(picture);
    // The whole row, since being replaced also alters the background and font of other cells.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void PictureTableModel::thumbnailReady(int picture)
{
    const int row = rowOf(picture);
    if (row >= 0)
        emit dataChanged(index(row, Thumbnail), index(row, Thumbnail), {Qt::DecorationRole});
}

}  // namespace clusteredit
