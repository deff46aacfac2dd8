/*
 * Passes the text of a finished cell edit on as a signal, and ignores an editor that is no line
 * edit.
 */
#include "ObjectCellDelegate.h"

#include <QLineEdit>

namespace clusteredit {

void ObjectCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (auto *lineEdit = qobject_cast<QLineEdit *>(editor))
        emit valueEntered(index, lineEdit->text());
}

}  // namespace clusteredit
