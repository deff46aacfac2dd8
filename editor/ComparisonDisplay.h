#pragma once
// The window's marks of one comparison (ThemeComparison): it hands the comparison to every view that marks it (the
// picture table, the objects table, the preview) and takes it away again. The marks describe the document as it was
// compared, so the first change of the document (an edit, an undo or redo, a new document) removes them, and the
// status bar says so. Compare > Clear is enabled while there are marks.

#include <QObject>
#include <QString>

#include <memory>

#include "ThemeComparison.h"

class HeaderObjectsModel;
class QAction;
class QLabel;
class QUndoStack;

namespace clusteredit {

class PicturePreview;
class PictureTable;

class ComparisonDisplay : public QObject {
    Q_OBJECT

public:
    // `clearAction` is Compare > Clear; `status` the label where a removal for a change is told.
    ComparisonDisplay(PictureTable &pictures, HeaderObjectsModel &objects, PicturePreview &preview, QUndoStack &undo,
                      QAction &clearAction, QLabel &status, QObject *parent = nullptr);

    // Marks what `comparison` found, replacing any earlier marks, for the document as its undo history now stands.
    void show(std::shared_ptr<const ThemeComparison> comparison);
    // Removes the marks (if any).
    void clear();
    bool isShown() const { return m_comparison != nullptr; }

signals:
    // The marks changed: `comparison` is shown now, or none (null). For views that are not handed it directly.
    void comparisonChanged(std::shared_ptr<const ThemeComparison> comparison);

private:
    void hand(const std::shared_ptr<const ThemeComparison> &comparison);
    void documentChanged(int undoIndex);

    PictureTable &m_pictures;
    HeaderObjectsModel &m_objects;
    PicturePreview &m_preview;
    QUndoStack &m_undo;
    QAction &m_clear;
    QLabel &m_status;
    std::shared_ptr<const ThemeComparison> m_comparison;
    int m_comparedIndex = 0;  // the undo history's index the marks belong to
};

}  // namespace clusteredit
