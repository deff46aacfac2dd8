// The Images tab's picture table on a 300-picture sample, driven through the real window: its columns, sorting by
// any column (numbers as numbers), the filter, Ctrl+F, thumbnails for the rows on screen only, and rows told apart by
// picture index after sorting.

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>

#include "EditorHarness.h"
#include "PictureTableModel.h"
#include "ThemeFixture.h"

using clusteredit::PictureTableModel;

namespace {

// Far more rows than fit on screen, which the thumbnail test needs: its last row must stay
// unpainted until the table is scrolled.
const int kPictures = 300;

}  // namespace

// The tests compare what the window shows with m_content, which is loaded from the same file
// without going through the window. View rows and picture indexes agree only while the table is in
// index order. Once a header click or the filter has changed the rows, a test reads
// kPictureIndexRole to learn which picture a row holds. Each test opens its own editor, so
// sorting, filters and replacements do not carry over, and the shared sample is never saved.
class PictureTableTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_sample;
    // The expected values. Its map is keyed by picture index.
    fixture::ThemeContent m_content;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The row counts in the view's present order, after sorting and filtering, and is not a
    // picture index.
    static QString shown(EditorHarness &editor, int row, int column)
    {
        return editor.list()->model()->index(row, column).data().toString();
    }

    // Goes through the sorting proxy to the model that owns the thumbnails. Null if either model
    // is of another type, so callers check it.
    static PictureTableModel *model(EditorHarness &editor)
    {
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(editor.list()->model());
        return proxy ? qobject_cast<PictureTableModel *>(proxy->sourceModel()) : nullptr;
    }

    // Clicks as a user would, so the header's own sorting is tested too. The column is scrolled
    // into view first, since a click outside the viewport would miss it. The middle of the section
    // is used because its edges are resize handles: a section at 120 that is 80 wide is clicked at
    // 160.
    static void clickHeader(EditorHarness &editor, int column)
    {
        QHeaderView *header = editor.list()->horizontalHeader();
        editor.list()->scrollTo(editor.list()->model()->index(0, column));
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 3);
        m_content = fixture::load(m_sample);
    }

    void columnsShowTheRecords()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        QStringList headers;
        // Runs to ColumnCount, so a column added to the model fails the comparison until the list
        // below names it.
        for (int column = 0; column < PictureTableModel::ColumnCount; ++column)
            headers << editor.list()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Thumbnail", "Index", "Name", "Type", "Width", "Height", "Palette", "Replaced",
                                       "Changed"}));
        // Short in the column, whole in its tooltip.
        const std::map<int, QString> types = {{4, "Gray (4)"}, {7, "Palette (7)"}, {14, "RGBA (14)"}};
        const std::map<int, QString> typeTips = {{4, "4 8-bit gray"}, {7, "7 8-bit palette"}, {14, "14 32-bit RGBA"}};
        // Groups are numbered as they first appear by index.
        std::map<uint16_t, int> groups;
        std::set<int> typesSeen;
        int grouped = 0;
        QCOMPARE(editor.pictureRows(), kPictures);
        for (const auto &entry : m_content.pictures) {
            const Theme::PictureRecord &record = entry.second;
            // Uses the picture index as the row, which holds because the table is still unsorted
            // and unfiltered. The map also yields the pictures in index order, as the group
            // numbering needs.
            const int row = entry.first;
            QCOMPARE(shown(editor, row, PictureTableModel::Index), QString::number(record.index));
            QCOMPARE(shown(editor, row, PictureTableModel::Name), QString::fromStdString(record.name));
            QCOMPARE(shown(editor, row, PictureTableModel::Type), types.at(record.type));
            QCOMPARE(editor.list()->model()->index(row, PictureTableModel::Type).data(Qt::ToolTipRole).toString(),
                     typeTips.at(record.type));
            QCOMPARE(shown(editor, row, PictureTableModel::Width), QString::number(record.width));
            QCOMPARE(shown(editor, row, PictureTableModel::Height), QString::number(record.height));
            QString group;
            // A palette checksum of 0 means no group, and the cell stays empty.
            if (record.paletteCrc != 0) {
                // emplace() keeps the number of a checksum already seen and gives a new one the
                // next number. The size is read before the insertion, so checksums A, B, A become
                // groups 1, 2, 1.
                group = QString::number(groups.emplace(record.paletteCrc, int(groups.size()) + 1).first->second);
                ++grouped;
            }
            QCOMPARE(shown(editor, row, PictureTableModel::PaletteGroup), group);
            QCOMPARE(shown(editor, row, PictureTableModel::Replaced), QString());
            typesSeen.insert(record.type);
        }
        // The sample holds every type and several groups of several pictures.
        QCOMPARE(typesSeen.size(), size_t(3));
        // Having more grouped pictures than groups means that at least one group is shared.
        // Without that, numbering each picture separately would pass as well.
        QVERIFY(groups.size() > 2 && grouped > int(groups.size()));
    }

    void sortsByAnyColumnAsNumbersOrText()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        QAbstractItemModel *view = editor.list()->model();
        const auto number = [&](int row, int column) { return view->index(row, column).data().toInt(); };
        for (int column : {PictureTableModel::Width, PictureTableModel::Height, PictureTableModel::Index}) {
            clickHeader(editor, column);
            // The direction is read from the header, so the test does not depend on which order a
            // first click gives.
            const Qt::SortOrder order = editor.list()->horizontalHeader()->sortIndicatorOrder();
            QCOMPARE(editor.list()->horizontalHeader()->sortIndicatorSection(), column);
            for (int row = 1; row < kPictures; ++row) {
                const int previous = number(row - 1, column);
                const int current = number(row, column);
                // Equal neighbours are accepted, as sizes may repeat. Sorted as text, 100 would
                // come before 64 and fail here.
                QVERIFY2(order == Qt::AscendingOrder ? previous <= current : previous >= current,
                         qPrintable(
                             QString("column %1 row %2: %3 then %4").arg(column).arg(row).arg(previous).arg(current)));
            }
            // Numbers, not texts: some widths have fewer digits than others.
            QVERIFY(QString::number(number(0, column)).size() !=
                        QString::number(number(kPictures - 1, column)).size() ||
                    column == PictureTableModel::Index);
        }
        // Names case-insensitively; a second click reverses the order.
        clickHeader(editor, PictureTableModel::Name);
        // Has to be read between the two clicks, as the second one changes it.
        const Qt::SortOrder first = editor.list()->horizontalHeader()->sortIndicatorOrder();
        clickHeader(editor, PictureTableModel::Name);
        QVERIFY(editor.list()->horizontalHeader()->sortIndicatorOrder() != first);
        const bool descending = editor.list()->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
        for (int row = 1; row < kPictures; ++row) {
            const int compared = QString::compare(shown(editor, row - 1, PictureTableModel::Name),
                                                  shown(editor, row, PictureTableModel::Name), Qt::CaseInsensitive);
            // compare() is negative when the earlier row sorts first, so ascending order allows
            // zero or less and descending order zero or more.
            QVERIFY(descending ? compared >= 0 : compared <= 0);
        }
    }

    void filterKeepsMatchingNamesInAnyCase()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        // Sorted by name descending first: the first match is the first row shown, not the lowest index.
        clickHeader(editor, PictureTableModel::Name);
        clickHeader(editor, PictureTableModel::Name);
        const QString needle = "GaUgE";
        int expected = 0;
        // Counted from the file's records, independently of the proxy that does the filtering.
        for (const auto &entry : m_content.pictures)
            expected += QString::fromStdString(entry.second.name).contains(needle, Qt::CaseInsensitive) ? 1 : 0;
        // The needle must match several names but not all of them, or the filter could do nothing,
        // or hide too much, unnoticed.
        QVERIFY(expected > 1 && expected < kPictures);
        QTest::keyClicks(editor.search(), needle);
        QCOMPARE(editor.pictureRows(), expected);
        for (int row = 0; row < expected; ++row)
            QVERIFY(shown(editor, row, PictureTableModel::Name).contains(needle, Qt::CaseInsensitive));
        // The filter moves the selection to the first row still shown. The role gives that row's
        // picture index, which is what selectedPicture() is compared with.
        const int firstShown = editor.list()->model()->index(0, 0).data(PictureTableModel::kPictureIndexRole).toInt();
        QCOMPARE(editor.selectedPicture(), firstShown);
        QVERIFY(!editor.label("label_noMatch")->isVisible());

        // Added to the text already typed, so the filter is now "GaUgE~", which no name contains.
        // The selection and the details beside it must empty along with the table.
        QTest::keyClicks(editor.search(), "~");
        QCOMPARE(editor.pictureRows(), 0);
        QVERIFY(editor.label("label_noMatch")->isVisible());
        QCOMPARE(editor.label("label_noMatch")->text(), QString("No picture matches"));
        QCOMPARE(editor.selectedPicture(), -1);
        QVERIFY(editor.label("label_Width")->text().isEmpty());
    }

    void ctrlFFocusesTheFilter()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.window->activateWindow();
        // Focus starts in the table, so that finding it in the filter afterwards can only be due
        // to the shortcut.
        editor.list()->setFocus();
        // Shortcuts reach only an active window, so the key press has to wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
        QTest::keyClick(editor.list(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.search()));
    }

    void thumbnailsComeForVisibleRowsOnly()
    {
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        PictureTableModel *pictures = model(editor);
        QVERIFY(pictures != nullptr);
        const QModelIndex first = editor.list()->model()->index(0, PictureTableModel::Thumbnail);
        // Thumbnails arrive after the row has been painted, so the cell is polled while events are
        // processed.
        QTRY_VERIFY(!first.data(Qt::DecorationRole).value<QPixmap>().isNull());
        const Theme::PictureRecord &record = m_content.pictures.at(0);
        const QSize size = first.data(Qt::DecorationRole).value<QPixmap>().size();
        // Fitted into 64 x 32 with its proportions kept, but never enlarged: 200 x 100 becomes 64
        // x 32, while 10 x 10 would scale to 32 x 32 and is cut back to 10 x 10.
        const QSize expected = QSize(record.width, record.height)
                                   .scaled(64, 32, Qt::KeepAspectRatio)
                                   .boundedTo(QSize(record.width, record.height));
        // A very flat picture can round down to nothing: 640 x 4 scales to 64 x 0, which is raised
        // to 64 x 1.
        QCOMPARE(size, expected.expandedTo(QSize(1, 1)));
        // The far end of the table was never painted, so it asked for nothing.
        QVERIFY(pictures->thumbnails().isRequested(0));
        // Holds only while the window is too small to show all 300 rows.
        QVERIFY(!pictures->thumbnails().isRequested(kPictures - 1));
        // Scrolled there, it gets its thumbnail.
        editor.list()->scrollToBottom();
        const QModelIndex last = editor.list()->model()->index(kPictures - 1, PictureTableModel::Thumbnail);
        QTRY_VERIFY(!last.data(Qt::DecorationRole).value<QPixmap>().isNull());
    }

    void sortedSelectionPreviewsAndReplacesByIndex()
    {
        // Nothing is saved: the sample itself serves.
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        clickHeader(editor, PictureTableModel::Name);
        clickHeader(editor, PictureTableModel::Name);
        // The picture shown in row 0 is not picture 0.
        const int key = editor.list()->model()->index(0, 0).data(PictureTableModel::kPictureIndexRole).toInt();
        // With picture 0 in row 0, mixing up rows and indexes would go unnoticed and the rest of
        // the test would prove nothing.
        QVERIFY(key != 0);
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        editor.select(key);
        // select() takes a picture index, and the selected view row must be the one that index was
        // read from.
        QCOMPARE(editor.list()->selectionModel()->selectedRows().value(0).row(), 0);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), m_content.pictures.picture(key)->getRgbaData(),
                                     record.width, record.height));
        QCOMPARE(editor.label("label_Width")->text(), QString("Width: %1").arg(record.width));

        // Different pixels at the same width and height, so the preview can tell the replacement
        // from the original.
        const std::vector<uint8_t> pixels = fixture::shuffledPixels(m_content.pictures, key);
        const QString bmp = path("sorted.bmp");
        fixture::writeBmp(bmp, record.width, record.height, pixels);
        // Queued before the click, which opens the file dialog.
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
        QCOMPARE(editor.pictureBackground(key), QBrush(Qt::gray));
        QCOMPARE(editor.pictureCell(key, PictureTableModel::Replaced).data().toString(), QString("Yes"));
        // Had the view row been taken for the index, picture 0 would have been replaced and marked
        // instead.
        QCOMPARE(editor.pictureBackground(0).style(), Qt::NoBrush);
        QVERIFY(fixture::showsPixels(editor.preview().toImage(), pixels, record.width, record.height));

        // Undo takes the row back; its thumbnail is made again from the file's picture.
        editor.action("actionUndo")->trigger();
        // The cell and the background are looked up by picture index again, so the check does not
        // rely on the row staying where it was.
        QCOMPARE(editor.pictureCell(key, PictureTableModel::Replaced).data().toString(), QString());
        QCOMPARE(editor.pictureBackground(key).style(), Qt::NoBrush);
    }
};

QTEST_MAIN(PictureTableTest)
#include "PictureTableTest.moc"
