#pragma once
// The Images tab's picture table: the window's table view over the document's pictures (PictureTableModel), sorted
// by any column and filtered on the name as the user types into the filter field, with "No picture matches" under
// it when nothing is left; after a comparison, also on whether the picture changed ("Only changed"). Rows are told
// apart by their picture's index, never by their position, which sorting and filtering change. Thumbnails are asked for
// only by rows that are painted.

#include <QObject>
#include <memory>

#include "PictureFilterModel.h"
#include "PictureTableModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace clusteredit {

class PictureTable : public QObject {
    Q_OBJECT

public:
    // Sets `view` up to show the pictures of `document`, filtered by what is typed into `filter`; `noMatch` is shown
    // while the filter leaves no row.
    // `onlyChanged` ("Only changed") keeps only the rows that differ from the compared theme; it and the Changed
    // column are shown only while there is a comparison.
    PictureTable(QTableView &view, QLineEdit &filter, QCheckBox &onlyChanged, QLabel &noMatch, ThemeDocument &document,
                 QObject *parent = nullptr);

    // Shows the document's pictures as they now are (after an open, a save or a close): nothing selected, the filter
    // applied again.
    void reset();
    // Empties the filter field without filtering or selecting now; reset() applies it.
    void clearFilter();
    // The picture index of the selected row, -1 when none is selected.
    int selectedPicture() const;
    // Selects the row of picture `index` and scrolls to it; selects nothing when it has no row now.
    void selectPicture(int index);

    // While paused no thumbnail is made, so the pictures' records and bytes may change (see PictureThumbnails).
    void pauseThumbnails() { m_model.thumbnails().pause(); }
    std::function<void()> pauseThumbnailsWithoutWaiting() { return m_model.thumbnails().pauseWithoutWaiting(); }
    void resumeThumbnails() { m_model.thumbnails().resume(); }

    // The view's width at which every shown column has its room and a typical name shows whole.
    int preferredWidth() const;

    PictureTableModel &model() { return m_model; }
    // Marks the rows as `comparison` found them; null removes the marks and turns "Only changed" off.
    void setComparison(std::shared_ptr<const ThemeComparison> comparison);

signals:
    // Another row (or none) is selected.
    void selectionChanged();
    // A column was shown or hidden: preferredWidth() is another.
    void preferredWidthChanged();

protected:
    // Fits the name column when the view's size changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The name column as wide as the other shown columns leave the view, at least a short name's width.
    void fitNameColumn();
    void setUpView();
    void filterChanged(const QString &text);
    // After the filter changed: the selection stays when its row is still shown, else the first row is selected.
    void applyFilter();
    void updateNoMatch();
    // Whether picture `index`'s row is in the visible part of the view.
    bool isShown(int index) const;

    QTableView &m_view;
    QLineEdit &m_filter;
    QCheckBox &m_onlyChanged;
    QLabel &m_noMatch;
    PictureTableModel m_model;
    PictureFilterModel m_proxy;
    int m_nameWidth = 0;    // the name column's share of preferredWidth()
    int m_nameMinimum = 0;  // the least the name column gets
};

}  // namespace clusteredit
