/*
 * Ties the objects table to its picture: changes of the model, the selection and the controls are
 * passed to the view, and clicks and moves on the view go back to the selection model or onto the
 * undo stack. refresh() settles the canvas size, has canvasRefusal() check it, and then hands the
 * records to the view or shows a message in its place. The selection model holds the chosen row,
 * and showSelection() copies it to the view and the point list. Because the widgets are both
 * written and listened to, refresh(), refreshTypes(), showPointObjects() and showSelection() block
 * signals while they write.
 */
#include "ScreenTab.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

#include "ObjectCommands.h"
#include "ScreenView.h"

namespace clusteredit {

namespace {

// The outline modes in the order the tab's choice lists them.
const ScreenView::OutlineMode kOutlineModes[] = {
    ScreenView::OutlineMode::All, ScreenView::OutlineMode::SelectionAndHover, ScreenView::OutlineMode::None};

// An extent is 64 bits wide and may not fit an int: an object at x 4,000,000,000 with width 100
// reaches 4,000,000,100. The cut is for the spin boxes only; canvasRefusal() gets the uncut size.
int shownSide(uint64_t side) { return int(std::min<uint64_t>(side, Theme::kMaxLayoutSide)); }

QSpinBox *zIndexBox(const char *name, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    // The same range as the uint8_t ends of the filter, so the casts in filterEdited() lose
    // nothing.
    box->setRange(0, 255);
    box->setValue(value);
    // With tracking on, typing 120 as the upper end while the lower is 50 would first report 1 and
    // pull the lower end down to 1.
    box->setKeyboardTracking(false);
    return box;
}

QSpinBox *sideBox(const char *name)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(1, int(Theme::kMaxLayoutSide));
    box->setKeyboardTracking(false);  // one redraw per value typed, not one per digit
    box->setToolTip(QString("Canvas size in pixels: each side up to %1, at most %2 megapixels in all")
                        .arg(Theme::kMaxLayoutSide)
                        .arg(EditorSettings::ScreenCanvas::kMaxPixels >> 20));
    return box;
}

}  // namespace

ScreenTab::ScreenTab(HeaderObjectsModel &model, QUndoStack &undo, QItemSelectionModel &selection,
                     EditorSettings &settings, QWidget *parent)
    : QWidget(parent), m_model(model), m_undo(undo), m_selection(selection), m_settings(settings),
      m_canvas(settings.screenCanvas())
{
    // The view comes first, because createControls() and createPointPanel() connect to it and read
    // from it.
    m_view = new ScreenView;
    m_view->setObjectName("screenView");
    m_refusal = new QLabel;
    m_refusal->setObjectName("label_screenRefusal");
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setWordWrap(true);
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_refusal);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createControls());
    auto *body = new QHBoxLayout;
    body->addWidget(m_stack, 1);
    body->addWidget(createPointPanel());
    layout->addLayout(body, 1);

    connect(&m_model, &QAbstractItemModel::dataChanged, this, &ScreenTab::refresh);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ScreenTab::refresh);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &ScreenTab::refresh);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &ScreenTab::refresh);
    // Both signals are needed: selectedRow() depends on the current index and on the selection,
    // and either can change without the other.
    connect(&m_selection, &QItemSelectionModel::selectionChanged, this, &ScreenTab::showSelection);
    connect(&m_selection, &QItemSelectionModel::currentChanged, this, &ScreenTab::showSelection);
    connect(m_view, &ScreenView::objectClicked, this, &ScreenTab::selectObject);
    connect(m_view, &ScreenView::moveRequested, this, &ScreenTab::moveObject);
    connect(m_view, &ScreenView::zoomChanged, this, &ScreenTab::showZoom);
    connect(m_view, &ScreenView::pickedRowsChanged, this, &ScreenTab::showPointObjects);
    // The view can change its mode itself; the combo box then follows, and its own handler stores
    // the choice. Setting the index that is already shown emits nothing, which ends the round
    // trip.
    connect(m_view, &ScreenView::outlineModeChanged, this, [this](ScreenView::OutlineMode mode) {
        m_outlines->setCurrentIndex(
            int(std::find(std::begin(kOutlineModes), std::end(kOutlineModes), mode) - std::begin(kOutlineModes)));
    });
    connect(m_view, &ScreenView::drawingFailed, this,
            [this](const QString &message) { showRefusal(QString("Can't draw the screen: %1").arg(message)); });
    refresh();
    // zoomChanged comes only when the zoom changes, so the label gets its first text here.
    showZoom(m_view->zoom());
}

QWidget *ScreenTab::createControls()
{
    auto *fit = new QPushButton(tr("Fit"));
    fit->setObjectName("pushButton_zoomFit");
    // "1:1" as in the picture preview: "100%" would read like the zoom now, which the label beside shows.
    auto *actual = new QPushButton(tr("1:1"));
    actual->setObjectName("pushButton_zoomActual");
    actual->setToolTip(tr("Actual size: one screen pixel per canvas pixel"));
    m_zoom = new QLabel;
    m_zoom->setObjectName("label_zoom");
    // Room for five digits, so the controls beside it keep their place as the zoom changes.
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance("00000%"));
    m_fromObjects = new QCheckBox(tr("Size from objects"));
    m_fromObjects->setObjectName("checkBox_canvasFromObjects");
    // Set before the signals are connected, so building the controls doesn't run canvasEdited().
    // The size boxes get their values from the first refresh().
    m_fromObjects->setChecked(m_canvas.fromObjects);
    m_width = sideBox("spinBox_canvasWidth");
    m_height = sideBox("spinBox_canvasHeight");

    auto *controls = new QWidget;
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(fit);
    row->addWidget(actual);
    row->addWidget(m_zoom);
    row->addStretch(1);
    row->addWidget(new QLabel(tr("Canvas")));
    row->addWidget(m_width);
    row->addWidget(new QLabel(QString::fromUtf8("\u00d7")));
    row->addWidget(m_height);
    row->addWidget(m_fromObjects);

    connect(fit, &QPushButton::clicked, m_view, &ScreenView::zoomToFit);
    connect(actual, &QPushButton::clicked, m_view, [this] { m_view->setZoom(1); });
    connect(m_fromObjects, &QCheckBox::toggled, this, &ScreenTab::canvasEdited);
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, &ScreenTab::canvasEdited);
    connect(m_height, QOverload<int>::of(&QSpinBox::valueChanged), this, &ScreenTab::canvasEdited);
    return controls;
}

QWidget *ScreenTab::createPointPanel()
{
    m_outlines = new QComboBox;
    m_outlines->setObjectName("comboBox_outlines");
    // The items stand in the order of kOutlineModes, which is indexed with the combo's index here
    // and in the handler below; a new mode has to be added to both at the same place.
    m_outlines->addItems({tr("All objects"), tr("Selection and hover"), tr("None")});
    m_outlines->setCurrentIndex(m_settings.screenOutlines(m_outlines->count()));
    // The handler isn't connected yet, so the remembered mode is passed to the view by hand.
    m_view->setOutlineMode(kOutlineModes[m_outlines->currentIndex()]);
    m_outlines->setToolTip(tr("Which objects show their outline and row number"));
    m_type = new QComboBox;
    m_type->setObjectName("comboBox_typeFilter");
    m_type->setToolTip(tr("Only objects of this type are outlined, clicked and listed; the screen shows them all"));
    m_minZ = zIndexBox("spinBox_minZ", 0);
    m_maxZ = zIndexBox("spinBox_maxZ", 255);
    for (QSpinBox *box : {m_minZ, m_maxZ})
        box->setToolTip(tr("Only objects of these Z-indexes are outlined, clicked and listed; the screen shows them "
                           "all"));
    auto *zRange = new QHBoxLayout;
    zRange->addWidget(m_minZ, 1);
    zRange->addWidget(new QLabel(tr("to")));
    zRange->addWidget(m_maxZ, 1);

    m_pointTitle = new QLabel;
    m_pointTitle->setObjectName("label_pointObjects");
    m_pointTitle->setWordWrap(true);
    m_pointList = new QTreeWidget;
    m_pointList->setObjectName("treeWidget_pointObjects");
    m_pointList->setRootIsDecorated(false);
    m_pointList->setUniformRowHeights(true);
    m_pointList->setHeaderLabels({tr("Row"), tr("Type"), tr("Z-index"), tr("Size")});
    m_pointList->header()->setStretchLastSection(true);
    m_pointList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *panel = new QWidget;
    panel->setObjectName("widget_screenPanel");
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Outlines:"), m_outlines);
    form->addRow(tr("Type:"), m_type);
    form->addRow(tr("Z-index:"), zRange);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(form);
    column->addSpacing(m_pointTitle->fontMetrics().height() / 2);
    column->addWidget(m_pointTitle);
    column->addWidget(m_pointList, 1);
    // A fixed width, counted in digits of the font, leaves all the stretch to the picture and
    // keeps it from resizing as the list fills.
    panel->setFixedWidth(m_pointTitle->fontMetrics().horizontalAdvance("0") * 36);

    connect(m_outlines, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        // A combo box reports -1 when it has no current item, which is no index into
        // kOutlineModes.
        if (index < 0)
            return;
        m_view->setOutlineMode(kOutlineModes[index]);
        m_settings.rememberScreenOutlines(index);
    });
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ScreenTab::filterEdited);
    // Each end pushes the other along, so the range can't turn inside out: with 10 to 50 shown, a
    // lower end of 80 makes it 80 to 80.
    connect(m_minZ, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_maxZ->value() < value)
            m_maxZ->setValue(value);
        filterEdited();
    });
    connect(m_maxZ, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_minZ->value() > value)
            m_minZ->setValue(value);
        filterEdited();
    });
    connect(m_pointList, &QTreeWidget::itemSelectionChanged, this, &ScreenTab::pointObjectChosen);
    // Puts the hint into the title before the first click.
    showPointObjects();
    return panel;
}

// Links both ways through the combo box: a triggered action sets its index, and a changed index
// checks the matching action. setChecked() doesn't emit triggered, so this can't go round in a
// loop. `modes` must be in the order of the combo's items, since the positions are used as its
// indexes.
void ScreenTab::bindOutlineActions(const std::array<QAction *, 3> &modes, QAction &next)
{
    auto *group = new QActionGroup(this);
    for (size_t index = 0; index < modes.size(); ++index) {
        QAction *mode = modes[index];
        group->addAction(mode);
        mode->setChecked(m_outlines->currentIndex() == int(index));
        connect(mode, &QAction::triggered, m_outlines, [this, index] { m_outlines->setCurrentIndex(int(index)); });
    }
    connect(m_outlines, QOverload<int>::of(&QComboBox::currentIndexChanged), group, [modes](int index) {
        if (index >= 0)
            modes[size_t(index)]->setChecked(true);
    });
    // Wraps round after the last mode: with three items, index 2 goes to (2 + 1) % 3 = 0.
    connect(&next, &QAction::triggered, m_outlines,
            [this] { m_outlines->setCurrentIndex((m_outlines->currentIndex() + 1) % m_outlines->count()); });
}

// Rebuilds the list only when the set of types differs, so an edit that leaves the types alone
// doesn't disturb the combo box. For a table with types 1 and 5 and a chosen type 7, it offers
// "All types", 1, 5 and 7.
void ScreenTab::refreshTypes()
{
    std::set<int> types;
    for (const ImageSection::HeaderRecord &record : m_model.exportLines())
        types.insert(record.type);
    // "All types" carries no data, and neither does a combo box without items, so an invalid value
    // means that no type is chosen.
    const QVariant chosen = m_type->currentData();
    if (chosen.isValid())
        types.insert(chosen.toInt());
    std::set<int> offered;
    // Starts at 1 to pass over "All types".
    for (int item = 1; item < m_type->count(); ++item)
        offered.insert(m_type->itemData(item).toInt());
    // The count matters for an empty table at the start: both sets are empty then, yet "All types"
    // still has to be added.
    if (offered == types && m_type->count() > 0)
        return;
    // clear() and addItem() move the current index; unblocked, they would reset the view's filter
    // halfway. The choice is the same at the end, so the filter needs no update.
    const QSignalBlocker block(m_type);
    m_type->clear();
    m_type->addItem(tr("All types"));
    for (int type : types)
        m_type->addItem(QString::number(type), type);
    m_type->setCurrentIndex(chosen.isValid() ? m_type->findData(chosen) : 0);
}

// Builds the whole filter anew from the three widgets, so it doesn't matter which of them changed.
// Without a chosen type, filter.type stays as ObjectFilter sets it up.
void ScreenTab::filterEdited()
{
    ObjectFilter filter;
    if (m_type->currentData().isValid())
        filter.type = uint8_t(m_type->currentData().toInt());
    filter.minZ = uint8_t(m_minZ->value());
    filter.maxZ = uint8_t(m_maxZ->value());
    m_view->setFilter(filter);
}

// Fills the title and the list from the point and rows the view holds. A missing point means
// nothing was picked; a point with no rows is a place without objects, and the title tells the two
// apart.
void ScreenTab::showPointObjects()
{
    const std::optional<QPoint> point = m_view->pickedPoint();
    if (!point)
        m_pointTitle->setText(tr("Click the screen to list the objects at that point."));
    else if (m_view->pickedRows().empty())
        m_pointTitle->setText(tr("No object at %1, %2").arg(point->x()).arg(point->y()));
    else
        m_pointTitle->setText(tr("Objects at %1, %2, topmost first:").arg(point->x()).arg(point->y()));
    // Without this, selecting an item below would run pointObjectChosen() and set the selection
    // again from inside its own update.
    const QSignalBlocker block(m_pointList);
    m_pointList->clear();
    // The picked rows are indexes into the view's records, so those are read here and not the
    // model's.
    const Theme::HeaderRecords &records = m_view->records();
    for (size_t row : m_view->pickedRows()) {
        const ImageSection::HeaderRecord &record = records[row];
        auto *item =
            new QTreeWidgetItem({QString::number(row + 1), QString::number(record.type), QString::number(record.zIndex),
                                 QString::fromUtf8("%1 \u00d7 %2").arg(record.width).arg(record.height)});
        // The zero-based row, kept apart from the text, which counts from 1; pointObjectChosen()
        // and showSelection() read it back.
        item->setData(0, Qt::UserRole, qulonglong(row));
        item->setToolTip(0, objectToolTip(record, int(row)));
        for (int column = 0; column < 3; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        m_pointList->addTopLevelItem(item);
        // Comes after addTopLevelItem(), since an item takes a selection only once it is in a
        // tree.
        item->setSelected(int(row) == selectedRow());
    }
}

void ScreenTab::pointObjectChosen()
{
    const QList<QTreeWidgetItem *> chosen = m_pointList->selectedItems();
    // An emptied selection is ignored here, so it doesn't clear the table's. A choice takes the
    // same way as a click on the picture, so the view doesn't scroll to the object.
    if (chosen.size() == 1)
        selectObject(int(chosen.first()->data(0, Qt::UserRole).toULongLong()));
}

// The label keeps its last message after the picture is back, so its text counts only while the
// label is the page shown.
QString ScreenTab::refusal() const { return m_stack->currentWidget() == m_refusal ? m_refusal->text() : QString(); }

// Runs after each change of the model or the canvas. The view gets the records before the selected
// row, because setSelectedRow() checks the row against the records it holds; the type and point
// lists follow last.
void ScreenTab::refresh()
{
    const Theme::HeaderRecords &records = m_model.exportLines();
    Theme::LayoutSize size{uint64_t(m_canvas.width), uint64_t(m_canvas.height)};
    if (m_canvas.fromObjects)
        size = Theme::layoutExtent(records);
    {
        // The boxes show the canvas in use; they take typing only while the size is not the objects'.
        const QSignalBlocker blockWidth(m_width);
        // Unblocked, setValue() would run canvasEdited(), which calls refresh() again and could
        // take a shown size for a typed one.
        const QSignalBlocker blockHeight(m_height);
        m_width->setValue(shownSide(size.width));
        m_height->setValue(shownSide(size.height));
        m_width->setEnabled(!m_canvas.fromObjects);
        m_height->setEnabled(!m_canvas.fromObjects);
    }
    const QString refused = canvasRefusal(size);
    if (refused.isEmpty()) {
        m_view->showLayout(records, size);
        m_stack->setCurrentWidget(m_view);
    } else {
        showRefusal(refused);
    }
    m_view->setSelectedRow(selectedRow(), false);
    refreshTypes();
    showPointObjects();  // their fields may have changed
}

// Checks the drawing's own limit first, which throws, and then the tab's limit on the number of
// pixels. The remedy in the message depends on where the size came from: a size taken from the
// objects can't be made smaller in the boxes, as they are disabled.
QString ScreenTab::canvasRefusal(Theme::LayoutSize size) const
{
    const QString remedy = m_canvas.fromObjects
                               ? QString("clear \"%1\" and give a canvas size").arg(m_fromObjects->text())
                               : QString("give a smaller canvas size");
    try {
        Theme::checkLayoutCanvas(size);
    } catch (const Theme::LayoutTooLarge &refused) {
        return QString("Layout too large: %1 x %2 (objects reach beyond %3 pixels); %4")
            .arg(refused.size.width)
            .arg(refused.size.height)
            .arg(Theme::kMaxLayoutSide)
            .arg(remedy);
    }
    if (!EditorSettings::ScreenCanvas::fits(size.width, size.height))
        return QString("Canvas too large: %1 x %2 is above the Screen tab's limit of %3 megapixels; %4")
            .arg(size.width)
            .arg(size.height)
            .arg(EditorSettings::ScreenCanvas::kMaxPixels >> 20)
            .arg(remedy);
    return QString();
}

void ScreenTab::showRefusal(const QString &message)
{
    // A drawing still pending is for a canvas that the message now replaces.
    m_view->cancelDrawing();
    m_refusal->setText(message);
    m_stack->setCurrentWidget(m_refusal);
}

void ScreenTab::canvasEdited()
{
    m_canvas.fromObjects = m_fromObjects->isChecked();
    // When "Size from objects" has just been cleared, the boxes are still disabled and show the
    // objects' extent. The size in m_canvas is kept then, and refresh() puts it back into the
    // boxes and enables them.
    if (!m_canvas.fromObjects && m_width->isEnabled()) {
        m_canvas.width = m_width->value();
        m_canvas.height = m_height->value();
    }
    // A canvas the tab refuses is shown with its reason but not kept for the next start.
    if (m_canvas.fromObjects || EditorSettings::ScreenCanvas::fits(uint64_t(m_canvas.width), uint64_t(m_canvas.height)))
        m_settings.rememberScreenCanvas(m_canvas);
    refresh();
}

// The current index can stay on a row that has been deselected, so it counts only while it is
// selected too; otherwise the result is -1.
int ScreenTab::selectedRow() const
{
    const QModelIndex current = m_selection.currentIndex();
    return current.isValid() && m_selection.isSelected(current) ? current.row() : -1;
}

void ScreenTab::showSelection()
{
    // An object picked on the view is where the user looks already: scrolling now would pull it from under the
    // mouse.
    m_view->setSelectedRow(selectedRow(), !m_picking);
    // The list mirrors the table's selection here; unblocked, each change would come back through
    // pointObjectChosen().
    const QSignalBlocker block(m_pointList);
    for (int item = 0; item < m_pointList->topLevelItemCount(); ++item) {
        QTreeWidgetItem *object = m_pointList->topLevelItem(item);
        object->setSelected(int(object->data(0, Qt::UserRole).toULongLong()) == selectedRow());
    }
}

void ScreenTab::selectObject(int row)
{
    // The view reports -1 for a click beside the objects. No flag is needed, since without a row
    // there is nothing to scroll to.
    if (row < 0) {
        m_selection.clear();
        return;
    }
    // The selection model's signals reach showSelection() during the call below, so the flag has
    // to be set around it.
    m_picking = true;
    m_selection.setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_picking = false;
}

void ScreenTab::moveObject(int row, quint32 x, quint32 y, bool byKey)
{
    // The row comes from the view's copy of the records, so it is checked against the table before
    // it is used.
    if (row < 0 || row >= m_model.rowCount())
        return;
    const ImageSection::HeaderRecord &record = m_model.exportLines()[size_t(row)];
    // push() carries the command out at once, so the old position is read into it first. `byKey`
    // tells an arrow key move from a drag.
    m_undo.push(new MoveObjectCommand(m_model, row, {record.x, record.y}, {x, y}, byKey));
}

// Rounded to whole percent: a zoom of 1.5625 shows as 156%.
void ScreenTab::showZoom(double zoom) { m_zoom->setText(QString("%1%").arg(std::lround(zoom * 100))); }

}  // namespace clusteredit
