#include "ComparisonDisplay.h"

#include <QAction>
#include <QLabel>
#include <QUndoStack>

#include <utility>

#include "HeaderObjectsModel.h"
#include "PicturePreview.h"
#include "PictureTable.h"

namespace clusteredit {

ComparisonDisplay::ComparisonDisplay(PictureTable &pictures, HeaderObjectsModel &objects, PicturePreview &preview,
                                     QUndoStack &undo, QAction &clearAction, QLabel &status, QObject *parent)
    : QObject(parent), m_pictures(pictures), m_objects(objects), m_preview(preview), m_undo(undo), m_clear(clearAction),
      m_status(status)
{
    m_clear.setEnabled(false);
    connect(&m_clear, &QAction::triggered, this, [this] {
        if (!isShown())
            return;
        clear();
        m_status.setText(tr("Comparison cleared"));
    });
    connect(&m_undo, &QUndoStack::indexChanged, this, &ComparisonDisplay::documentChanged);
}

void ComparisonDisplay::show(std::shared_ptr<const ThemeComparison> comparison)
{
    m_comparedIndex = m_undo.index();
    hand(comparison);
    m_comparison = std::move(comparison);
    m_clear.setEnabled(isShown());
}

void ComparisonDisplay::clear()
{
    if (!isShown())
        return;
    hand(nullptr);
    m_comparison.reset();
    m_clear.setEnabled(false);
}

void ComparisonDisplay::hand(const std::shared_ptr<const ThemeComparison> &comparison)
{
    m_pictures.setComparison(comparison);
    m_objects.setComparison(comparison);
    m_preview.setComparison(comparison);
    emit comparisonChanged(comparison);
}

void ComparisonDisplay::documentChanged(int undoIndex)
{
    if (!isShown() || undoIndex == m_comparedIndex)
        return;
    clear();
    m_status.setText(tr("Comparison cleared: the document changed"));
}

}  // namespace clusteredit
