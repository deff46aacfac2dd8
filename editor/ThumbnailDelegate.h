#pragma once
// Paints a picture table's thumbnail centred in its cell (the standard delegate puts a decoration without text at
// the left edge).

#include <QStyledItemDelegate>

namespace clusteredit {

class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

}  // namespace clusteredit
