#include "PictureTable.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <initializer_list>

#include "EifTypes.h"

#include "ThumbnailDelegate.h"

namespace clusteredit {

namespace {

// Room for a thumbnail and a line of text around it.
constexpr int kRowPadding = 4;
// Room around a cell's text.
constexpr int kCellPadding = 12;
// A name as long as most: the name column's width when the table has the room it prefers.
const char *const kTypicalName = "needles/needle_01.eif";
// The shortest room the name column keeps.
const char *const kShortName = "icon_0001.eif";

}  // namespace

PictureTable::PictureTable(QTableView &view, QLineEdit &filter, QCheckBox &onlyChanged, QLabel &noMatch,
                           ThemeDocument &document, QObject *parent)
    : QObject(parent), m_view(view), m_filter(filter), m_onlyChanged(onlyChanged), m_noMatch(noMatch), m_model(document)
{
    m_proxy.setSourceModel(&m_model);
    m_proxy.setSortRole(PictureTableModel::kSortRole);
    m_model.thumbnails().setWanted([this](int index) { return isShown(index); });
    setUpView();
    connect(&m_filter, &QLineEdit::textChanged, this, &PictureTable::filterChanged);
    connect(&m_onlyChanged, &QCheckBox::toggled, this, [this](bool only) {
        m_proxy.setOnlyChanged(only);
        applyFilter();
    });
    m_onlyChanged.hide();
    connect(m_view.selectionModel(), &QItemSelectionModel::selectionChanged, this, &PictureTable::selectionChanged);
    m_noMatch.setText(tr("No picture matches"));
    m_noMatch.setAlignment(Qt::AlignCenter);
    m_noMatch.hide();
}

void PictureTable::setUpView()
{
    m_view.setModel(&m_proxy);
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view.setSelectionMode(QAbstractItemView::SingleSelection);
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the buttons and the preview; the arrow keys move through the rows.
    m_view.setTabKeyNavigation(false);
    m_view.setWordWrap(false);
    m_view.setShowGrid(false);
    m_view.setAlternatingRowColors(true);
    m_view.setIconSize(QSize(PictureThumbnails::kMaxWidth, PictureThumbnails::kHeight));
    m_view.setItemDelegateForColumn(PictureTableModel::Thumbnail, new ThumbnailDelegate(&m_view));
    m_view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed sizes: sizing rows or columns to their contents would ask every row for its thumbnail.
    QHeaderView *rows = m_view.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(PictureThumbnails::kHeight + kRowPadding);
    rows->hide();
    QHeaderView *columns = m_view.horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    m_view.setSortingEnabled(true);
    // Every column but the name as wide as its header (with room for the sort indicator) or its widest text; the
    // name takes what is left, so that the columns fit the view without scrolling. A long name is shortened in the
    // middle, where its folder and its number stay readable, and shown whole in its tooltip.
    const QFontMetrics metrics = m_view.fontMetrics();
    const int margin = m_view.style()->pixelMetric(QStyle::PM_HeaderMargin);
    // The style's header label leaves two margins on each side and half the header's height for the indicator.
    const int indicatorRoom = 4 * margin + (metrics.height() + 2 * margin) / 2;
    const auto fitting = [&](PictureTableModel::Column column, std::initializer_list<QString> texts) {
        const QString header = m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(header) + indicatorRoom;
        for (const QString &text : texts)
            width = std::max(width, metrics.horizontalAdvance(text) + kCellPadding);
        m_view.setColumnWidth(column, width);
    };
    fitting(PictureTableModel::Index, {"00000"});
    fitting(PictureTableModel::Type, {PictureTableModel::shortTypeText(EIF::EIF_TYPE_MONOCHROME),
                                      PictureTableModel::shortTypeText(EIF::EIF_TYPE_MULTICOLOR),
                                      PictureTableModel::shortTypeText(EIF::EIF_TYPE_SUPERCOLOR)});
    fitting(PictureTableModel::Width, {"00000"});
    fitting(PictureTableModel::Height, {"00000"});
    fitting(PictureTableModel::PaletteGroup, {"000"});
    fitting(PictureTableModel::Replaced, {"Yes"});
    fitting(PictureTableModel::Changed, {"Changed"});
    // The thumbnails' column is rarely sorted: room for its header's text, not for a sort indicator beside it.
    m_view.setColumnWidth(
        PictureTableModel::Thumbnail,
        std::max(PictureThumbnails::kMaxWidth + 2 * kRowPadding,
                 metrics.horizontalAdvance(
                     m_model.headerData(PictureTableModel::Thumbnail, Qt::Horizontal, Qt::DisplayRole).toString()) +
                     4 * margin));
    m_nameWidth = metrics.horizontalAdvance(kTypicalName) + kCellPadding;
    m_nameMinimum = metrics.horizontalAdvance(kShortName) + kCellPadding;
    columns->setStretchLastSection(false);
    m_view.setTextElideMode(Qt::ElideMiddle);
    // The name takes what the others leave, but never less than a short name: past that the table scrolls.
    m_view.viewport()->installEventFilter(this);
    connect(columns, &QHeaderView::sectionResized, this, [this](int column) {
        if (column != PictureTableModel::Name)
            fitNameColumn();
    });
    m_view.sortByColumn(PictureTableModel::Index, Qt::AscendingOrder);
    // Beside the index, where it is seen without scrolling; it shows only while there is a comparison.
    columns->moveSection(columns->visualIndex(PictureTableModel::Changed),
                         columns->visualIndex(PictureTableModel::Name));
    m_view.setColumnHidden(PictureTableModel::Changed, true);
}

void PictureTable::fitNameColumn()
{
    int others = 0;
    for (int column = 0; column < PictureTableModel::ColumnCount; ++column) {
        if (column != PictureTableModel::Name && !m_view.isColumnHidden(column))
            others += m_view.columnWidth(column);
    }
    m_view.setColumnWidth(PictureTableModel::Name, std::max(m_nameMinimum, m_view.viewport()->width() - others));
}

bool PictureTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view.viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    return QObject::eventFilter(watched, event);
}

void PictureTable::setComparison(std::shared_ptr<const ThemeComparison> comparison)
{
    const bool compared = comparison != nullptr;
    m_model.setComparison(std::move(comparison));
    m_view.setColumnHidden(PictureTableModel::Changed, !compared);
    fitNameColumn();
    emit preferredWidthChanged();
    if (!compared)
        m_onlyChanged.setChecked(false);
    m_onlyChanged.setVisible(compared);
    m_onlyChanged.setEnabled(compared);
    applyFilter();
}

void PictureTable::reset()
{
    m_model.reset();
    m_proxy.setFilterFixedString(m_filter.text());
    updateNoMatch();
}

void PictureTable::clearFilter()
{
    const QSignalBlocker blocker(m_filter);
    m_filter.clear();
}

int PictureTable::selectedPicture() const
{
    const QModelIndexList selected = m_view.selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().data(PictureTableModel::kPictureIndexRole).toInt();
}

void PictureTable::selectPicture(int index)
{
    const int row = m_model.rowOf(index);
    const QModelIndex shown = row < 0 ? QModelIndex() : m_proxy.mapFromSource(m_model.index(row, 0));
    if (!shown.isValid()) {
        m_view.selectionModel()->clearSelection();
        return;
    }
    m_view.scrollTo(shown, QAbstractItemView::EnsureVisible);
    m_view.selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PictureTable::applyFilter()
{
    updateNoMatch();
    // A selected row that the filter hid is no longer selected.
    if (selectedPicture() >= 0)
        return;
    const QModelIndex first = m_proxy.index(0, 0);
    if (first.isValid())
        selectPicture(first.data(PictureTableModel::kPictureIndexRole).toInt());
}

void PictureTable::filterChanged(const QString &text)
{
    m_proxy.setFilterFixedString(text);
    updateNoMatch();
    // The first match is selected, so typing a name still finds its picture.
    const QModelIndex first = m_proxy.index(0, 0);
    if (first.isValid())
        selectPicture(first.data(PictureTableModel::kPictureIndexRole).toInt());
}

void PictureTable::updateNoMatch() { m_noMatch.setVisible(m_model.rowCount() > 0 && m_proxy.rowCount() == 0); }

int PictureTable::preferredWidth() const
{
    int width = 2 * m_view.frameWidth() + m_view.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < PictureTableModel::ColumnCount; ++column) {
        if (!m_view.isColumnHidden(column))
            width += column == PictureTableModel::Name ? m_nameWidth : m_view.columnWidth(column);
    }
    return width;
}

bool PictureTable::isShown(int index) const
{
    const int row = m_model.rowOf(index);
    if (row < 0 || !m_view.isVisible())
        return false;
    const QModelIndex shown = m_proxy.mapFromSource(m_model.index(row, PictureTableModel::Thumbnail));
    return shown.isValid() && m_view.visualRect(shown).intersects(m_view.viewport()->rect());
}

}  // namespace clusteredit
