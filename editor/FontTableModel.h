#pragma once
// The document's fonts as a table: one row per font item, in index order. The rows keep what they show (names, glyph
// count, size, whether the font is replaced), so painting never reads the records, which a save may be changing on a
// worker thread. A row is read again when its font changes (ThemeDocument::fontChanged); the table is rebuilt when
// the document opens, closes or is saved (ThemeDocument::fontsReset).

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

#include "ThemeComparison.h"
#include "ThemeDocument.h"

namespace clusteredit {

class FontTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Changed: how the font differs from the compared theme (empty while there is no comparison), the details in its
    // tooltip.
    enum Column { Index, Changed, Family, Style, Glyphs, Size, ColumnCount };

    explicit FontTableModel(ThemeDocument &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Whether font `row` is replaced (false for a row that does not exist).
    bool isReplaced(int row) const;
    // Marks the rows as `comparison` found them (the Changed column); null removes the marks.
    void setComparison(std::shared_ptr<const ThemeComparison> comparison);

private:
    struct Row {
        QString family;
        QString style;
        QString problem;  // why the font does not parse; empty when it does
        unsigned glyphs = 0;
        qint64 size = 0;
        bool replaced = false;
        QString change;  // ThemeComparison::fontMark
    };

    void reset();
    void fontChanged(int index);
    Row readRecord(const Theme::FontRecord &record) const;
    QVariant display(const Row &row, int column) const;

    ThemeDocument &m_document;
    std::vector<Row> m_rows;  // by font index
    std::shared_ptr<const ThemeComparison> m_comparison;
};

}  // namespace clusteredit
