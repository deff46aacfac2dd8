#pragma once
// The objects table's cell delegate: a cell's editor is a line edit that starts with the value (the view selects
// it), and what the user typed is handed on as entered text instead of being written into the model, so the window
// can judge it, explain a refusal and make the change an undo step.

#include <QModelIndex>
#include <QStyledItemDelegate>

namespace clusteredit {

class ObjectCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Emits valueEntered with the editor's text; the model is not touched.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    void valueEntered(const QModelIndex &index, const QString &text) const;
};

}  // namespace clusteredit
