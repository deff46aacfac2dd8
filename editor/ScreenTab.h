#pragma once
// The Screen tab: the objects table drawn as the screen it describes (ScreenView), with its zoom and canvas
// controls. It follows the table: every change of the model redraws it, and the selected row is the selected
// object both ways. Moving an object there (a drag, the arrow keys) is an undo step of the document. The canvas is
// the objects' extent or a size the user typed, remembered in the editor's settings; a canvas the tab refuses (a side
// above the drawing's limit, more pixels than EditorSettings::ScreenCanvas::kMaxPixels) shows why instead of a
// picture, before anything is drawn. The drawing itself is made off the GUI thread (ScreenView). For tables of
// thousands of objects: which objects are outlined (every one, the selection and the object under the pointer, or
// none), a filter by type and Z-index range for the outlines and clicks, and the list of the objects at the point last
// clicked, from which any of them can be selected.

#include <QString>
#include <QWidget>
#include <array>

#include "EditorSettings.h"
#include "HeaderObjectsModel.h"
#include "ScreenLayout.h"

class QAction;
class QCheckBox;
class QComboBox;
class QTreeWidget;
class QItemSelectionModel;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QUndoStack;

namespace clusteredit {

class ScreenView;

class ScreenTab : public QWidget {
    Q_OBJECT

public:
    // Shows `model`, whose rows `selection` selects; moves go onto `undo`. All of them outlive the tab's use.
    ScreenTab(HeaderObjectsModel &model, QUndoStack &undo, QItemSelectionModel &selection, EditorSettings &settings,
              QWidget *parent = nullptr);

    ScreenView *view() const { return m_view; }
    // The objects at the point last clicked, one item per object (row number, type, Z-index, size, position), topmost
    // first; choosing one selects its row.
    QTreeWidget *pointList() const { return m_pointList; }
    // Makes `modes` (checkable: all objects, selection and hover, none) one choice with the tab's own, and `next`
    // step through them.
    void bindOutlineActions(const std::array<QAction *, 3> &modes, QAction &next);
    // Why no picture shows ("Layout too large: ...", "Canvas too large: ..."); empty while the picture shows.
    QString refusal() const;

private:
    QWidget *createControls();
    QWidget *createFilterControls();
    QWidget *createPointPanel();
    // The type filter offers "All types" and every type of the table (and the type chosen, even when no object
    // has it any more).
    void refreshTypes();
    void filterEdited();
    void showPointObjects();
    void pointObjectChosen();
    // Draws the table as it now is on the chosen canvas, or shows why it cannot.
    void refresh();
    // Why a canvas of `size` is not drawn; empty when it is.
    QString canvasRefusal(Theme::LayoutSize size) const;
    void showRefusal(const QString &message);
    void canvasEdited();
    void showSelection();
    void selectObject(int row);
    void moveObject(int row, quint32 x, quint32 y, bool byKey);
    void showZoom(double zoom);
    int selectedRow() const;

    HeaderObjectsModel &m_model;
    QUndoStack &m_undo;
    QItemSelectionModel &m_selection;
    EditorSettings &m_settings;
    EditorSettings::ScreenCanvas m_canvas;
    bool m_picking = false;  // the selection changes because of a click on the view

    ScreenView *m_view = nullptr;
    QLabel *m_refusal = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_zoom = nullptr;
    QCheckBox *m_fromObjects = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QComboBox *m_outlines = nullptr;
    QComboBox *m_type = nullptr;
    QSpinBox *m_minZ = nullptr;
    QSpinBox *m_maxZ = nullptr;
    QLabel *m_pointTitle = nullptr;
    QTreeWidget *m_pointList = nullptr;
};

}  // namespace clusteredit
