#pragma once
// The document's pictures as a table: one row per picture, in index order, made of the records' metadata (no
// pixels are copied; thumbnails come from PictureThumbnails on demand). The rows keep what they show, so painting
// never reads the records, which a background task may be changing. A replaced row is gray with a bold name, which
// a selection does not hide, and its conversion notes are the tooltip of its name and Replaced cells. A row is read
// again when its picture is replaced, reverted, undone or redone (ThemeDocument::pictureChanged); the whole table is
// rebuilt by reset() when the document opens, closes or is saved.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "PictureThumbnails.h"
#include "ThemeComparison.h"
#include "ThemeDocument.h"

namespace clusteredit {

class PictureTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Changed: how the picture differs from the compared theme (empty while there is no comparison), the details
    // in its tooltip.
    enum Column { Thumbnail, Index, Name, Type, Width, Height, PaletteGroup, Replaced, Changed, ColumnCount };
    // The picture index of a row, in every column.
    static constexpr int kPictureIndexRole = Qt::UserRole;
    // What a column sorts by: numbers as numbers, names case-insensitively, thumbnails by their picture's area.
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit PictureTableModel(ThemeDocument &document, QObject *parent = nullptr);

    // Rebuilds every row from the document's pictures as they now are (none while no document is open).
    void reset();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row of picture `index`, -1 when there is none.
    int rowOf(int index) const;
    // The picture index of `row`.
    int pictureAt(int row) const { return m_rows.at(size_t(row)).index; }

    PictureThumbnails &thumbnails() { return m_thumbnails; }
    // Marks the rows as `comparison` found them (the Changed column); null removes the marks.
    void setComparison(std::shared_ptr<const ThemeComparison> comparison);

    // "4 8-bit gray", "7 8-bit palette", "14 32-bit RGBA"; the bare code for any other type. The Type column shows
    // it as its tooltip.
    static QString typeText(uint8_t type);
    // The Type column's short text: "Gray (4)", "Palette (7)", "RGBA (14)"; the bare code for any other type.
    static QString shortTypeText(uint8_t type);

private:
    struct Row {
        int index = 0;
        QString name;
        uint8_t type = 0;
        int width = 0;
        int height = 0;
        int paletteGroup = 0;  // 1, 2, ... in the order the groups first appear; 0 for none
        bool replaced = false;
        QStringList notes;  // what the replacement's conversion lost of its file
        QString change;     // ThemeComparison::pictureMark
    };

    void readRecord(Row &row, const Theme::PictureRecord &record) const;
    void pictureChanged(int picture);
    void readMark(Row &row) const;
    void thumbnailReady(int picture);
    static QVariant display(const Row &row, int column);
    static QVariant sortValue(const Row &row, int column);
    static QVariant toolTip(const Row &row, int column);

    ThemeDocument &m_document;
    std::vector<Row> m_rows;  // ascending indices
    std::shared_ptr<const ThemeComparison> m_comparison;
    mutable PictureThumbnails m_thumbnails;
};

}  // namespace clusteredit
