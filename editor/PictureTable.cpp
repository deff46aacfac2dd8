#include "PictureTable.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

#include "ThumbnailDelegate.h"

namespace clusteredit {

namespace {

// Room for a thumbnail and a line of text around it.
constexpr int kRowPadding = 4;

struct ColumnWidth {
    PictureTableModel::Column column;
    int width;
};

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
    const QFontMetrics metrics = m_view.fontMetrics();
    // Room for the header's sort indicator too.
    const auto textWidth = [&metrics](const char *text) { return metrics.horizontalAdvance(text) + 28; };
    const ColumnWidth widths[] = {
        {PictureTableModel::Thumbnail, std::max(PictureThumbnails::kMaxWidth + 8, textWidth("Thumbnail"))},
        {PictureTableModel::Index, textWidth("Index")},
        {PictureTableModel::Name, textWidth("gauges/gauge_needle_00.eif")},
        {PictureTableModel::Type, textWidth("14 32-bit RGBA")},
        {PictureTableModel::Width, textWidth("Height")},
        {PictureTableModel::Height, textWidth("Height")},
        {PictureTableModel::PaletteGroup, textWidth("Palette group")},
        {PictureTableModel::Replaced, textWidth("Replaced")},
        {PictureTableModel::Changed, textWidth("Changed")},
    };
    for (const ColumnWidth &entry : widths)
        m_view.setColumnWidth(entry.column, entry.width);
    columns->setStretchLastSection(true);
    m_view.setSortingEnabled(true);
    m_view.sortByColumn(PictureTableModel::Index, Qt::AscendingOrder);
    // Beside the index, where it is seen without scrolling; it shows only while there is a comparison.
    columns->moveSection(columns->visualIndex(PictureTableModel::Changed),
                         columns->visualIndex(PictureTableModel::Name));
    m_view.setColumnHidden(PictureTableModel::Changed, true);
}

void PictureTable::setComparison(std::shared_ptr<const ThemeComparison> comparison)
{
    const bool compared = comparison != nullptr;
    m_model.setComparison(std::move(comparison));
    m_view.setColumnHidden(PictureTableModel::Changed, !compared);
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

bool PictureTable::isShown(int index) const
{
    const int row = m_model.rowOf(index);
    if (row < 0 || !m_view.isVisible())
        return false;
    const QModelIndex shown = m_proxy.mapFromSource(m_model.index(row, PictureTableModel::Thumbnail));
    return shown.isValid() && m_view.visualRect(shown).intersects(m_view.viewport()->rect());
}

}  // namespace clusteredit
