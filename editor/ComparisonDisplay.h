#pragma once
// File > Compare with...: the document against another theme file, read and compared in the background
// (ThemeComparison), and the window's marks of the comparison: it hands the comparison to every view that marks it
// (the picture table, the objects table, the preview) and takes it away again. The marks describe the document as it
// was compared, so the first change of the document (an edit, an undo or redo, a new document) removes them, and the
// status line says so.

#include <QObject>
#include <QString>

#include <memory>

#include "EditorSettings.h"
#include "ThemeComparison.h"

class QWidget;

namespace clusteredit {

class PicturePreview;
class PictureTable;
class StatusLine;
class TaskRunner;
class ThemeDocument;
struct CompareOutcome;

class ComparisonDisplay : public QObject {
    Q_OBJECT

public:
    // Compares `document` and marks `pictures` and `preview`; `window` is the parent of its dialogs. All of them
    // outlive this object.
    ComparisonDisplay(ThemeDocument &document, PictureTable &pictures, PicturePreview &preview, TaskRunner &tasks,
                      StatusLine &status, EditorSettings &settings, QWidget &window, QObject *parent = nullptr);

    // Compare with...: asks for the other file, then compares in the background; a failure says why and leaves no
    // marks.
    void compareWith();
    // Compare > Clear: removes the marks and says so.
    void clearByUser();

    // Marks what `comparison` found, replacing any earlier marks, for the document as its undo history now stands.
    void show(std::shared_ptr<const ThemeComparison> comparison);
    // Removes the marks (if any).
    void clear();
    bool isShown() const { return m_comparison != nullptr; }

signals:
    // The marks were shown or removed.
    void marksChanged();
    // A new comparison is shown: the preview may offer the other theme's picture.
    void compared();
    // The marks changed: `comparison` is shown now, or none (null). For views that are not handed it directly.
    void comparisonChanged(std::shared_ptr<const ThemeComparison> comparison);

private:
    void startCompare(const QString &path);
    void compareFinished(const QString &path, bool unsavedEdits, const CompareOutcome &outcome);
    void hand(const std::shared_ptr<const ThemeComparison> &comparison);
    void documentChanged(int undoIndex);

    ThemeDocument &m_document;
    PictureTable &m_pictures;
    PicturePreview &m_preview;
    TaskRunner &m_tasks;
    StatusLine &m_status;
    EditorSettings &m_settings;
    QWidget &m_window;
    std::shared_ptr<const ThemeComparison> m_comparison;
    int m_comparedIndex = 0;  // the undo history's index the marks belong to
};

}  // namespace clusteredit
