#pragma once
// The objects table of the open image section: one row per header record, eleven editable columns. Every change
// (a cell, a new set of records) is announced to the views (dataChanged, modelReset).

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "ImageSection.h"
#include "ThemeComparison.h"

class HeaderObjectsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit HeaderObjectsModel(QObject *parent = nullptr);
    ~HeaderObjectsModel() override;

    // Number of records; the parent is not consulted.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Always 11.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display role: the field of the cell (unsigned for columns 0-3, int for 4-10). Edit role: the same value as
    // text, so that a cell's editor is a line edit that starts with the value and takes any text, which checkValue
    // then judges. Background and tooltip roles: the comparison's mark (objectCellMark), if any. Invalid for other
    // roles and cells outside the table.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Edit role only: stores a value that checkValue accepts (through setValue) and returns true; returns false and
    // changes nothing for anything else.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Display role only: column titles horizontally, row numbers from 1 vertically.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The base flags plus Qt::ItemIsEditable.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The field of cell (row, column), which must be inside the table.
    quint32 value(int row, int column) const;
    // Stores `value`, which checkValue accepted for `column`, into cell (row, column) inside the table and emits
    // dataChanged for it.
    void setValue(int row, int column, quint32 value);
    // Stores X and Y of the record at `row` (inside the table) and emits one dataChanged for both cells.
    void setPosition(int row, quint32 x, quint32 y);

    // Replaces every record by a copy of `records` and resets the model.
    void importLines(const std::vector<ImageSection::HeaderRecord> &records);
    // Marks the cells as `comparison` found them; null removes the marks.
    void setComparison(std::shared_ptr<const clusteredit::ThemeComparison> comparison);
    // The records as they stand.
    const std::vector<ImageSection::HeaderRecord> &exportLines() const;

    // The title of `column` as the table shows it ("X", "Z index"); empty outside 0-10.
    static QString columnTitle(int column);
    // Judges `value` (text as typed, or a number) for a cell of `column`: empty when it is a whole number in the
    // column's range, which then goes into `number`; otherwise why not, "X must be a whole number from 0 to
    // 4294967295" or "R must be a whole number from 0 to 255" ("Column <n> does not exist" outside 0-10).
    static QString checkValue(int column, const QVariant &value, quint32 &number);

private:
    std::vector<ImageSection::HeaderRecord> m_records;
    std::shared_ptr<const clusteredit::ThemeComparison> m_comparison;
};
