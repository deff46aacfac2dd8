// The Images tab's layout at the window sizes users have: the picture table's useful columns without horizontal
// scrolling, the zoom's own readout, the preview's info text never cut, and a replaced row's mark under the selection.

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>

#include "EditorHarness.h"
#include "PictureTableModel.h"
#include "ThemeFixture.h"

using clusteredit::PictureTableModel;

namespace {

const int kPictures = 110;  // enough for full-screen backgrounds

}  // namespace

class ImagesTabLayoutTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_sample;
    fixture::ThemeContent m_content;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The picture with the most pixels.
    int largest() const
    {
        int found = -1;
        for (const auto &[index, record] : m_content.pictures) {
            const auto area = [](const Theme::PictureRecord &r) { return uint32_t(r.width) * r.height; };
            if (found < 0 || area(record) > area(m_content.pictures.at(found)))
                found = index;
        }
        return found;
    }

    static void settle() { QTest::qWait(50); }

    static QString zoomReadout(EditorHarness &editor) { return editor.label("label_previewZoom")->text(); }
    static QString expectedReadout(EditorHarness &editor)
    {
        return QString("%1%").arg(std::lround(editor.previewWidget()->zoom() * 100));
    }
    static void click(EditorHarness &editor, const char *button)
    {
        editor.window->findChild<QToolButton *>(button)->click();
    }

    // Whether every line of `label`'s text is shown: its height holds the lines its width breaks it into.
    static bool showsWholeText(QLabel *label)
    {
        const int needed =
            label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        return label->isVisible() && label->width() >= label->minimumSizeHint().width() && label->height() >= needed;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 3);
        m_content = fixture::load(m_sample);
    }

    void usefulColumnsFitTheView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first-run window") << QSize(1180, 720);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void usefulColumnsFitTheView()
    {
        QFETCH(QSize, size);
        EditorHarness editor;
        editor.window->resize(size);
        QVERIFY(editor.open(m_sample));
        settle();
        QTableView *view = editor.list();
        QHeaderView *header = view->horizontalHeader();
        const int room = view->viewport()->width();
        for (int column = PictureTableModel::Thumbnail; column <= PictureTableModel::Replaced; ++column) {
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column);
            QVERIFY2(left >= 0 && right <= room,
                     qPrintable(QString("column %1 at %2..%3 of %4").arg(column).arg(left).arg(right).arg(room)));
            // No header cut: its text fits, and beside it the sort indicator (half the header's height, as the style
            // draws it) where a sort is likely.
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            const QString text = view->model()->headerData(column, Qt::Horizontal).toString();
            const int indicator = column == PictureTableModel::Thumbnail ? 0 : 2 * margin + header->height() / 2;
            QVERIFY2(header->sectionSize(column) >=
                         header->fontMetrics().horizontalAdvance(text) + 2 * margin + indicator,
                     qPrintable(QString("column %1: %2").arg(column).arg(header->sectionSize(column))));
        }
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        // The name gets the room left, enough for a name of the sample's pictures and, from 1280 pixels on, for a
        // folder and a file name.
        QVERIFY2(
            header->sectionSize(PictureTableModel::Name) >=
                view->fontMetrics().horizontalAdvance(size.width() >= 1280 ? "gauges/gauge_05.eif" : "icon_0001.eif"),
            qPrintable(QString::number(header->sectionSize(PictureTableModel::Name))));
        // A shortened name is whole in its tooltip.
        const QModelIndex name = editor.pictureCell(0, PictureTableModel::Name);
        QCOMPARE(name.data(Qt::ToolTipRole).toString(), name.data().toString());
        QCOMPARE(editor.pictureCell(0, PictureTableModel::Type).data(Qt::ToolTipRole).toString(),
                 PictureTableModel::typeText(m_content.pictures.at(0).type));
    }

    void zoomHasItsOwnReadout()
    {
        EditorHarness editor;
        editor.window->resize(1280, 800);
        QVERIFY(editor.open(m_sample));
        editor.select(largest());
        QVERIFY(!editor.preview().isNull());
        settle();
        QVERIFY(editor.previewWidget()->zoom() < 1);  // fitted
        QCOMPARE(zoomReadout(editor), expectedReadout(editor));
        const QString fitted = zoomReadout(editor);
        click(editor, "button_zoom100");
        QCOMPARE(zoomReadout(editor), QString("100%"));
        click(editor, "button_zoomIn");
        QCOMPARE(zoomReadout(editor), QString("150%"));
        click(editor, "button_zoomOut");
        click(editor, "button_zoomOut");
        QCOMPARE(zoomReadout(editor), expectedReadout(editor));
        QVERIFY(zoomReadout(editor) != "100%");
        click(editor, "button_zoomFit");
        QCOMPARE(zoomReadout(editor), fitted);
        // The 1:1 button does not read like a zoom.
        QVERIFY(!editor.window->findChild<QToolButton *>("button_zoom100")->text().contains('%'));
        // Nothing shown, no zoom.
        editor.action("actionClose")->trigger();
        QCOMPARE(zoomReadout(editor), QString());
    }

    void infoTextIsNeverCut()
    {
        const QString copy = path("copy.vbf");
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_sample, copy));
        EditorHarness editor;
        editor.window->resize(1280, 800);
        QVERIFY(editor.open(m_sample));
        editor.dialogs.expectFile(copy);
        editor.action("actionCompareWith")->trigger();
        QVERIFY(editor.waitIdle());
        // The Changed column widens the table as far as the preview can spare; the name keeps a short name's width.
        settle();
        QHeaderView *header = editor.list()->horizontalHeader();
        QVERIFY(header->sectionViewportPosition(PictureTableModel::Replaced) +
                    header->sectionSize(PictureTableModel::Replaced) <=
                editor.list()->viewport()->width());
        QVERIFY(editor.list()->columnWidth(PictureTableModel::Name) >=
                editor.list()->fontMetrics().horizontalAdvance("icon_0001.eif"));
        const int key = largest();
        editor.select(key);
        QVERIFY(!editor.preview().isNull());
        editor.window->findChild<QCheckBox *>("checkBox_difference")->click();
        settle();
        QLabel *info = editor.label("label_previewInfo");
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        QVERIFY2(info->text().startsWith(QString("%1 x %2, ").arg(record.width).arg(record.height)) &&
                     info->text().endsWith("0 pixels differ"),
                 qPrintable(info->text()));
        QVERIFY2(showsWholeText(info), qPrintable(QString("%1 x %2, %3 wanted for %4")
                                                      .arg(info->width())
                                                      .arg(info->height())
                                                      .arg(info->heightForWidth(info->width()))
                                                      .arg(info->text())));

        // With the table given all the room it can take, the line breaks and still shows all of it.
        editor.window->findChild<QSplitter *>("splitter_images")->setSizes({10000, 1});
        settle();
        QVERIFY(info->width() < info->fontMetrics().horizontalAdvance(info->text()));
        QVERIFY2(showsWholeText(info),
                 qPrintable(QString("%1 x %2 for %3").arg(info->width()).arg(info->height()).arg(info->text())));
    }

    void replacedMarkSurvivesTheSelection()
    {
        const int key = largest();
        const Theme::PictureRecord &record = m_content.pictures.at(key);
        const QString bmp = path("new.bmp");
        fixture::writeBmp(bmp, record.width, record.height, fixture::shuffledPixels(m_content.pictures, key));
        EditorHarness editor;
        QVERIFY(editor.open(m_sample));
        editor.select(key);
        editor.dialogs.expectFile(bmp);
        editor.button("pushButton_replaceImage")->click();
        QVERIFY(editor.waitIdle());
        QCOMPARE(editor.selectedPicture(), key);
        QVERIFY(editor.list()->selectionModel()->isSelected(editor.pictureCell(key, PictureTableModel::Name)));
        // The gray is under the selection; the bold name and "Yes" are not.
        for (int column : {PictureTableModel::Name, PictureTableModel::Replaced})
            QVERIFY(editor.pictureCell(key, column).data(Qt::FontRole).value<QFont>().bold());
        const int other = key == 0 ? 1 : 0;
        QVERIFY(!editor.pictureCell(other, PictureTableModel::Name).data(Qt::FontRole).value<QFont>().bold());

        editor.action("actionUndo")->trigger();
        QVERIFY(!editor.pictureCell(key, PictureTableModel::Name).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(editor.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(ImagesTabLayoutTest)
#include "ImagesTabLayoutTest.moc"
