#include "ScreenTab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ObjectCommands.h"
#include "ScreenView.h"

namespace clusteredit {

namespace {

int shownSide(uint64_t side) { return int(std::min<uint64_t>(side, Theme::kMaxLayoutSide)); }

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
    layout->addWidget(m_stack, 1);

    connect(&m_model, &QAbstractItemModel::dataChanged, this, &ScreenTab::refresh);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ScreenTab::refresh);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &ScreenTab::refresh);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &ScreenTab::refresh);
    connect(&m_selection, &QItemSelectionModel::selectionChanged, this, &ScreenTab::showSelection);
    connect(&m_selection, &QItemSelectionModel::currentChanged, this, &ScreenTab::showSelection);
    connect(m_view, &ScreenView::objectClicked, this, &ScreenTab::selectObject);
    connect(m_view, &ScreenView::moveRequested, this, &ScreenTab::moveObject);
    connect(m_view, &ScreenView::zoomChanged, this, &ScreenTab::showZoom);
    connect(m_view, &ScreenView::drawingFailed, this,
            [this](const QString &message) { showRefusal(QString("Can't draw the screen: %1").arg(message)); });
    refresh();
    showZoom(m_view->zoom());
}

QWidget *ScreenTab::createControls()
{
    auto *fit = new QPushButton(tr("Fit"));
    fit->setObjectName("pushButton_zoomFit");
    auto *actual = new QPushButton(tr("100%"));
    actual->setObjectName("pushButton_zoomActual");
    m_zoom = new QLabel;
    m_zoom->setObjectName("label_zoom");
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance("00000%"));
    m_fromObjects = new QCheckBox(tr("Size from objects"));
    m_fromObjects->setObjectName("checkBox_canvasFromObjects");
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

QString ScreenTab::refusal() const { return m_stack->currentWidget() == m_refusal ? m_refusal->text() : QString(); }

void ScreenTab::refresh()
{
    const Theme::HeaderRecords &records = m_model.exportLines();
    Theme::LayoutSize size{uint64_t(m_canvas.width), uint64_t(m_canvas.height)};
    if (m_canvas.fromObjects)
        size = Theme::layoutExtent(records);
    {
        // The boxes show the canvas in use; they take typing only while the size is not the objects'.
        const QSignalBlocker blockWidth(m_width);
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
}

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
    m_view->cancelDrawing();
    m_refusal->setText(message);
    m_stack->setCurrentWidget(m_refusal);
}

void ScreenTab::canvasEdited()
{
    m_canvas.fromObjects = m_fromObjects->isChecked();
    if (!m_canvas.fromObjects && m_width->isEnabled()) {
        m_canvas.width = m_width->value();
        m_canvas.height = m_height->value();
    }
    // A canvas the tab refuses is shown with its reason but not kept for the next start.
    if (m_canvas.fromObjects || EditorSettings::ScreenCanvas::fits(uint64_t(m_canvas.width), uint64_t(m_canvas.height)))
        m_settings.rememberScreenCanvas(m_canvas);
    refresh();
}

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
}

void ScreenTab::selectObject(int row)
{
    if (row < 0) {
        m_selection.clear();
        return;
    }
    m_picking = true;
    m_selection.setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_picking = false;
}

void ScreenTab::moveObject(int row, quint32 x, quint32 y, bool byKey)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    const ImageSection::HeaderRecord &record = m_model.exportLines()[size_t(row)];
    m_undo.push(new MoveObjectCommand(m_model, row, {record.x, record.y}, {x, y}, byKey));
}

void ScreenTab::showZoom(double zoom) { m_zoom->setText(QString("%1%").arg(std::lround(zoom * 100))); }

}  // namespace clusteredit
