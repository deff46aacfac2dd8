#pragma once
// The picture table's filter: rows whose name contains the filter text (any case) and, while "Only changed" is on,
// whose picture differs from the compared theme (a mark in the Changed column).

#include <QSortFilterProxyModel>

namespace clusteredit {

class PictureFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit PictureFilterModel(QObject *parent = nullptr);

    // Keeps only rows with a mark in the Changed column while `only` is true.
    void setOnlyChanged(bool only);
    bool onlyChanged() const { return m_onlyChanged; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_onlyChanged = false;
};

}  // namespace clusteredit
