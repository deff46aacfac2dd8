#include "ThumbnailDelegate.h"

namespace clusteredit {

void ThumbnailDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationAlignment = Qt::AlignCenter;
    // The decoration takes the whole cell, so the alignment centres it.
    option->decorationSize = option->rect.size();
}

}  // namespace clusteredit
