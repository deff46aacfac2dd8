#pragma once
// The objects table of the open image section: one row per header record, eleven editable columns.

#include <QAbstractTableModel>
#include <vector>

#include "ImageSection.h"

class HeaderObjectsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit HeaderObjectsModel(QObject *parent = nullptr);
    ~HeaderObjectsModel() override;

    // Number of records; the parent is not consulted.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Always 11.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display role only: the field of the cell (unsigned for columns 0-3, int for 4-10); invalid
    // otherwise, so an editor opens empty.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Edit role only: stores an unsigned decimal value (columns 4-10 at most 255) and returns true;
    // returns false and changes nothing for anything else.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Display role only: column titles horizontally, row numbers from 1 vertically.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The base flags plus Qt::ItemIsEditable.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every record by a copy of `records` and resets the model.
    void importLines(const std::vector<ImageSection::HeaderRecord> &records);
    // The records as they stand.
    const std::vector<ImageSection::HeaderRecord> &exportLines() const;

private:
    std::vector<ImageSection::HeaderRecord> m_lines;
};
