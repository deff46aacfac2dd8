/*
 * Hides picture rows by combining a text filter on the name with an optional test for a changed
 * mark.
 */
#include "PictureFilterModel.h"

#include "PictureTableModel.h"

namespace clusteredit {

PictureFilterModel::PictureFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setFilterKeyColumn(PictureTableModel::Name);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void PictureFilterModel::setOnlyChanged(bool only)
{
    if (only == m_onlyChanged)
        return;
    m_onlyChanged = only;
    // Rows already filtered keep their state until this call makes the proxy test them again.
    invalidateFilter();
}

bool PictureFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_onlyChanged &&
        sourceModel()->index(sourceRow, PictureTableModel::Changed, sourceParent).data().toString().isEmpty())
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

}  // namespace clusteredit
